#pragma once
#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "framework/prefs/DateTime.h"
#include "framework/prefs/TimeSpan.h"

namespace framework {

// An enumeration stored by member name lists its members once, beside its declaration, in a
// function found by argument-dependent lookup:
//
//   enum class EColor { Red, Green };
//   constexpr auto EnumMembers(EColor) {
//     using namespace std::string_view_literals;
//     return std::array{std::pair{EColor::Red, "Red"sv}, std::pair{EColor::Green, "Green"sv}};
//   }
template <typename T>
concept NamedEnum = std::is_enum_v<T> && requires(T v) {
  { EnumMembers(v).begin()->first } -> std::convertible_to<T>;
  { EnumMembers(v).begin()->second } -> std::convertible_to<std::string_view>;
};

// The typed, encrypted layer over the platform's preference store. Keys and values are both
// encrypted; each stored value starts with a prefix that tells its type:
//
//   key    "XYZ-" + EncryptString(key)
//   float  "ABC-" + EncryptFloat(value)
//   int    "DEF-" + EncryptInt(value)           (bool: 1 or 0)
//   text   "GHI-" + EncryptString(value)        (64-bit int, enumeration, date and time, time span)
//
// A missing key, and a value that cannot be decrypted or read, give the caller's default.
// Main thread only, as the store is.
class EncryptedPrefs {
 public:
  static constexpr std::string_view KEY_PREFIX = "XYZ-";
  static constexpr std::string_view VALUE_FLOAT_PREFIX = "ABC-";
  static constexpr std::string_view VALUE_INT_PREFIX = "DEF-";
  static constexpr std::string_view VALUE_STRING_PREFIX = "GHI-";

  // A stored value with its type: float, int or text.
  using Value = std::variant<float, int, std::string>;

  static bool IsEncryptedKey(std::string_view key);
  static std::string EncryptKey(std::string_view key);
  // The plain key of a stored key; the text unchanged when it is not a stored key that decrypts.
  static std::string DecryptKey(std::string_view encryptedKey);

  static void SetFloat(std::string_view key, float value);
  static void SetInt(std::string_view key, int value);
  static void SetString(std::string_view key, std::string_view value);
  static float GetFloat(std::string_view key, float defaultValue);
  static int GetInt(std::string_view key, int defaultValue);
  static std::string GetString(std::string_view key, std::string_view defaultValue);

  static void SetBool(std::string_view key, bool value);
  static bool GetBool(std::string_view key, bool defaultValue);
  static void SetLong(std::string_view key, std::int64_t value);
  static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);
  static void SetDateTime(std::string_view key, const DateTime& value);
  static DateTime GetDateTime(std::string_view key, const DateTime& defaultValue);
  static void SetTimeSpan(std::string_view key, TimeSpan value);
  static TimeSpan GetTimeSpan(std::string_view key, TimeSpan defaultValue);

  // Stored by member name; a value without a name is stored as its number.
  template <NamedEnum T>
  static void SetEnum(std::string_view key, T value);
  // The member named by the stored text (or whose number it is); the default for anything else.
  template <NamedEnum T>
  static T GetEnum(std::string_view key, T defaultValue);

  // The value stored under `key`, its type told by its prefix: a float, an int, or a text. A value
  // without a known prefix comes back as it stands, as a text (a missing key: the empty text).
  static Value GetValue(std::string_view key);
  // The same, the type told by the prefix of `encryptedValue` (normally what is stored under `key`).
  // Without a known prefix, `encryptedValue` itself comes back.
  static Value GetValue(std::string_view key, std::string_view encryptedValue);
};

template <NamedEnum T>
void EncryptedPrefs::SetEnum(std::string_view key, T value) {
  for (const auto& [member, name] : EnumMembers(value)) {
    if (member == value) {
      SetString(key, name);
      return;
    }
  }
  SetString(key, std::to_string(static_cast<std::underlying_type_t<T>>(value)));
}

template <NamedEnum T>
T EncryptedPrefs::GetEnum(std::string_view key, T defaultValue) {
  std::string text = GetString(key, {});
  if (text.empty()) return defaultValue;
  for (const auto& [member, name] : EnumMembers(defaultValue))
    if (name == text) return member;
  std::underlying_type_t<T> number{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc() && end == text.data() + text.size()) {
    for (const auto& [member, name] : EnumMembers(defaultValue))
      if (static_cast<std::underlying_type_t<T>>(member) == number) return member;
  }
  return defaultValue;
}

}  // namespace framework
