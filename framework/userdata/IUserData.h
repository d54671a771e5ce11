#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/core/TypeInfo.h"

namespace framework {

// A data module: one concern of the player's persistent data. A module keeps its values in memory,
// writes each change at once to the encrypted preference store while it is the live instance, and
// reads them back with Load. Every module class has a public parameterless constructor and is
// registered with the TypeRegistry, which is how the user data manager finds it.
class IUserData {
  HN_ROOT_TYPE(IUserData)

  virtual ~IUserData() = default;

  // Marks this instance as the live one; only a live instance writes to the preference store.
  virtual void SetMain(bool isMain) = 0;
  // Writes every value to the preference store, when live.
  virtual void Save() = 0;
  // Reads every value from the preference store, with the defaults for missing keys, raising no
  // value events.
  virtual void Load() = 0;
  // Takes over the values of `other` through the setters when it is of the same class.
  virtual void CopyFrom(const IUserData* other) = 0;

  // The module's payload members, in declaration order, after "$type".
  virtual void WritePayload(nlohmann::ordered_json& element) const = 0;
  // Sets the members the element has; missing ones keep their values. Throws on a value of the
  // wrong kind (the caller rejects the whole payload).
  virtual void ReadPayload(const nlohmann::ordered_json& element) = 0;
};

}  // namespace framework
