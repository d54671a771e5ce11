#pragma once
#include <type_traits>
#include <vector>

#include "engine/core/SceneObject.h"

namespace framework {

// Component look-ups on scene objects.
class SceneObjectExtension {
 public:
  // The object's component of kind T, or a new one added to it when it has none.
  template <typename T>
  requires std::is_base_of_v<engine::Component, T>
  static T* GetOrAddComponent(engine::SceneObject& object) {
    if (T* component = object.GetComponent<T>()) return component;
    return object.AddComponent<T>();
  }

  // The components of kind T below the object, never on the object itself: for each direct child in
  // order, that child's own search through itself and its descendants (the child first, depth
  // first, objects inactive in the hierarchy left out), all concatenated.
  template <typename T>
  static std::vector<T*> GetComponentsInChildrenOnly(const engine::SceneObject& object) {
    std::vector<T*> found;
    for (const auto& child : object.Children()) {
      std::vector<T*> below = child->template GetComponentsInChildren<T>(false);
      found.insert(found.end(), below.begin(), below.end());
    }
    return found;
  }
};

}  // namespace framework
