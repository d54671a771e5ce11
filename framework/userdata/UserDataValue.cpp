/*
 * Holds the payload reading and writing of UserDataValue, compiled here for the three value types
 * listed at the end.
 */
#include "framework/userdata/UserDataValue.h"

#include <nlohmann/json.hpp>

#include "framework/userdata/Payload.h"

namespace framework {

template <typename T>
void UserDataValue<T>::WritePayload(nlohmann::ordered_json& e, const char* member) const {
  e[member] = _value;
}

template <typename T>
void UserDataValue<T>::ReadPayload(const nlohmann::ordered_json& e, const char* member) {
  // Only numbers have a lower bound. With `_least` 0, a payload's -1 throws before `_value` is
  // touched.
  if constexpr (std::is_same_v<T, bool>)
    Payload::Read(e, member, _value);
  else
    Payload::ReadAtLeast(e, member, _value, _least);
}

// The template bodies are visible in this file alone, so a module using another value type needs
// its own pair of lines here to link.
template void UserDataValue<bool>::WritePayload(nlohmann::ordered_json&, const char*) const;
template void UserDataValue<int>::WritePayload(nlohmann::ordered_json&, const char*) const;
template void UserDataValue<std::int64_t>::WritePayload(nlohmann::ordered_json&, const char*) const;
template void UserDataValue<bool>::ReadPayload(const nlohmann::ordered_json&, const char*);
template void UserDataValue<int>::ReadPayload(const nlohmann::ordered_json&, const char*);
template void UserDataValue<std::int64_t>::ReadPayload(const nlohmann::ordered_json&, const char*);

}  // namespace framework
