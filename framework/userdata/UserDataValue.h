#pragma once
#include <cstdint>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <type_traits>

#include "engine/core/Event.h"
#include "framework/prefs/EncryptedPrefs.h"

namespace framework {

// One persisted value of a data module, under its preference key: the setter rule every module
// follows (an equal value is ignored; otherwise the value is stored, written at once when the
// module is the live one, then announced), its save, its load with the default, and its payload
// member. T is bool, int or a 64-bit int (stored as bool, int and long entries). A number may name
// the least value play can give it (a score, a time): a payload below it is refused.
template <typename T>
class UserDataValue {
 public:
  UserDataValue(const char* key, T defaultValue, T least = std::numeric_limits<T>::lowest())
      : _key(key), _default(defaultValue), _least(least), _value(defaultValue) {}

  const T& Get() const { return _value; }
  void Set(T value, bool isMain, const engine::Event<T>& changed) {
    if (value == _value) return;
    _value = value;
    if (isMain) Write();
    changed.Raise(value);
  }
  void Save(bool isMain) const {
    if (isMain) Write();
  }
  // Reads the stored value (the default when missing), announcing nothing.
  void Load() { _value = Read(); }

  // The payload members are made in UserDataValue.cpp, for the three kinds a value may be.
  void WritePayload(nlohmann::ordered_json& e, const char* member) const;
  // Takes the member when the element has it; throws on a value of the wrong kind or out of range.
  void ReadPayload(const nlohmann::ordered_json& e, const char* member);

 private:
  void Write() const {
    if constexpr (std::is_same_v<T, bool>)
      EncryptedPrefs::SetBool(_key, _value);
    else if constexpr (std::is_same_v<T, int>)
      EncryptedPrefs::SetInt(_key, _value);
    else
      EncryptedPrefs::SetLong(_key, _value);
  }
  T Read() const {
    if constexpr (std::is_same_v<T, bool>)
      return EncryptedPrefs::GetBool(_key, _default);
    else if constexpr (std::is_same_v<T, int>)
      return EncryptedPrefs::GetInt(_key, _default);
    else
      return EncryptedPrefs::GetLong(_key, _default);
  }

  const char* _key;
  T _default;
  T _least;
  T _value;
};

extern template void UserDataValue<bool>::WritePayload(nlohmann::ordered_json&, const char*) const;
extern template void UserDataValue<int>::WritePayload(nlohmann::ordered_json&, const char*) const;
extern template void UserDataValue<std::int64_t>::WritePayload(nlohmann::ordered_json&, const char*) const;
extern template void UserDataValue<bool>::ReadPayload(const nlohmann::ordered_json&, const char*);
extern template void UserDataValue<int>::ReadPayload(const nlohmann::ordered_json&, const char*);
extern template void UserDataValue<std::int64_t>::ReadPayload(const nlohmann::ordered_json&, const char*);

}  // namespace framework
