#pragma once
#include <type_traits>

#include "engine/core/Component.h"

namespace framework {

// Member-wise copies between components.
class ObjectExtension {
 public:
  // Copies the state of `other` onto `source` and returns `source`. What is copied are the
  // reflected fields, the ones the component's Fields(FieldVisitor&) declares (its own and those of
  // its bases); state that is not declared there stays as it is. When the two are not of exactly
  // the same type, nothing changes.
  static engine::Component& GetCopyOf(engine::Component& source, const engine::Component& other);

  template <typename T>
  requires std::is_base_of_v<engine::Component, T>
  static T& GetCopyOf(T& source, const T& other) {
    GetCopyOf(static_cast<engine::Component&>(source), static_cast<const engine::Component&>(other));
    return source;
  }
};

}  // namespace framework
