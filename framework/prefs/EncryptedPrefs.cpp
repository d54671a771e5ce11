/*
 * Keeps typed settings in the engine's prefs with both key and value encrypted. Floats, ints and
 * strings are written directly through Store; bools travel as ints, and longs, dates and time
 * spans as text. A read encrypts the key again to find the entry, so a key has to encrypt to the
 * same text each time. It then cuts off the value's type prefix and decrypts the rest, falling
 * back on the caller's default when the entry is missing or unreadable.
 */
#include "framework/prefs/EncryptedPrefs.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "framework/prefs/SimpleEncryption.h"

namespace framework {

namespace {

// The float, int and string value prefixes must all have this length, because StoredPayload cuts
// it off without looking at which one is there.
constexpr std::size_t PREFIX_LENGTH = 4;

// A text shorter than the prefix is compared as it is and simply does not match.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The stored text under `key` without its prefix; none when the key is missing. A stored text too
// short to hold a prefix is logged and read as missing.
std::optional<std::string> StoredPayload(std::string_view key) {
  std::string stored = engine::Prefs::GetString(EncryptedPrefs::EncryptKey(key));
  // A missing key reads as an empty text. An empty string that was set is not mistaken for one,
  // since its entry still holds the prefix.
  if (stored.empty()) return std::nullopt;
  if (stored.size() < PREFIX_LENGTH) {
    engine::Log::Error("EncryptedPrefs: the value stored under \"{}\" is too short to be one of ours", key);
    return std::nullopt;
  }
  return stored.substr(PREFIX_LENGTH);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A 64-bit integer in decimal: [ws][+|-]digits[ws].
std::optional<std::int64_t> ParseLong(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // from_chars takes a minus sign but no plus sign, so the plus is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "12x" stops at the x and gives none, as does a value
  // too large for 64 bits.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The stored key and value of the last write on this thread, kept with their room: a value written
// again and again (the play time, each second) then goes to the store without a heap allocation.
struct WriteBuffers {
  std::string key;
  std::string value;
};

WriteBuffers& Buffers() {
  // Each thread has its own pair, so writers on different threads need no lock for the buffers.
  thread_local WriteBuffers buffers;
  return buffers;
}

// Stores `key` encrypted with the value that `append` writes after `prefix`.
template <typename Append>
void Store(std::string_view key, std::string_view prefix, Append append) {
  // Since the pair is shared by every Store on this thread, `append` must not write another
  // setting itself: that would overwrite the key prepared here.
  WriteBuffers& b = Buffers();
  // Assigning replaces the last content but keeps the string's capacity, which is what saves the
  // allocation.
  b.key.assign(EncryptedPrefs::KEY_PREFIX);
  SimpleEncryption::AppendEncryptedString(key, b.key);
  b.value.assign(prefix);
  append(b.value);
  engine::Prefs::SetString(b.key, b.value);
}

}  // namespace

bool EncryptedPrefs::IsEncryptedKey(std::string_view key) { return StartsWith(key, KEY_PREFIX); }

std::string EncryptedPrefs::EncryptKey(std::string_view key) {
  std::string stored;
  stored.reserve(KEY_PREFIX.size() + SimpleEncryption::EncryptedSize(key.size()));
  stored.assign(KEY_PREFIX);
  SimpleEncryption::AppendEncryptedString(key, stored);
  return stored;
}

std::string EncryptedPrefs::DecryptKey(std::string_view encryptedKey) {
  // A key without the prefix comes back unchanged, and so does one that cannot be decrypted; the
  // result alone does not tell the caller which case it was.
  if (!IsEncryptedKey(encryptedKey)) return std::string(encryptedKey);
  std::optional<std::string> key = SimpleEncryption::DecryptString(encryptedKey.substr(KEY_PREFIX.size()));
  return key ? std::move(*key) : std::string(encryptedKey);
}

void EncryptedPrefs::SetFloat(std::string_view key, float value) {
  Store(key, VALUE_FLOAT_PREFIX, [value](std::string& out) { SimpleEncryption::AppendEncryptedFloat(value, out); });
}

void EncryptedPrefs::SetInt(std::string_view key, int value) {
  Store(key, VALUE_INT_PREFIX, [value](std::string& out) { SimpleEncryption::AppendEncryptedInt(value, out); });
}

void EncryptedPrefs::SetString(std::string_view key, std::string_view value) {
  Store(key, VALUE_STRING_PREFIX, [value](std::string& out) { SimpleEncryption::AppendEncryptedString(value, out); });
}

float EncryptedPrefs::GetFloat(std::string_view key, float defaultValue) {
  std::optional<std::string> payload = StoredPayload(key);
  if (!payload) return defaultValue;
  // The default also covers a payload that is there but does not decrypt to a float.
  return SimpleEncryption::DecryptFloat(*payload).value_or(defaultValue);
}

int EncryptedPrefs::GetInt(std::string_view key, int defaultValue) {
  std::optional<std::string> payload = StoredPayload(key);
  if (!payload) return defaultValue;
  return SimpleEncryption::DecryptInt(*payload).value_or(defaultValue);
}

std::string EncryptedPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  std::optional<std::string> payload = StoredPayload(key);
  if (payload) {
    if (std::optional<std::string> value = SimpleEncryption::DecryptString(*payload)) return std::move(*value);
  }
  return std::string(defaultValue);
}

void EncryptedPrefs::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

// The default goes through as 1 or 0, and any stored number other than 0 reads as true.
bool EncryptedPrefs::GetBool(std::string_view key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) != 0; }

void EncryptedPrefs::SetLong(std::string_view key, std::int64_t value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion cannot
  // run out of room. No terminating zero is written, hence the explicit length below.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  SetString(key, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

std::int64_t EncryptedPrefs::GetLong(std::string_view key, std::int64_t defaultValue) {
  std::string text = GetString(key, {});
  // Empty text stands for a missing or unreadable entry here, as it is no valid number in any
  // case.
  if (text.empty()) return defaultValue;
  return ParseLong(text).value_or(defaultValue);
}

void EncryptedPrefs::SetDateTime(std::string_view key, const DateTime& value) {
  // The text carries the kind of time as well. A local time saved at +02:00 and read on a machine
  // at +01:00 shows a clock one hour earlier but names the same instant.
  SetString(key, value.ToRoundTripString());
}

DateTime EncryptedPrefs::GetDateTime(std::string_view key, const DateTime& defaultValue) {
  std::string text = GetString(key, {});
  if (text.empty()) return defaultValue;
  return DateTime::ParseRoundTrip(text).value_or(defaultValue);
}

void EncryptedPrefs::SetTimeSpan(std::string_view key, TimeSpan value) { SetString(key, value.ToString()); }

TimeSpan EncryptedPrefs::GetTimeSpan(std::string_view key, TimeSpan defaultValue) {
  std::string text = GetString(key, {});
  if (text.empty()) return defaultValue;
  // Text that does not parse as a time span gives the default, just like a missing entry.
  return TimeSpan::Parse(text).value_or(defaultValue);
}

EncryptedPrefs::Value EncryptedPrefs::GetValue(std::string_view key) {
  // The raw text is fetched first only to learn the type from its prefix; a missing key ends up as
  // an empty string.
  return GetValue(key, engine::Prefs::GetString(EncryptKey(key)));
}

EncryptedPrefs::Value EncryptedPrefs::GetValue(std::string_view key, std::string_view encryptedValue) {
  // `encryptedValue` only decides the type. The value itself is read from the store again under
  // `key`, so the two must belong together, and an entry that cannot be decrypted gives 0 or an
  // empty string.
  if (StartsWith(encryptedValue, VALUE_FLOAT_PREFIX)) return GetFloat(key, 0.0f);
  if (StartsWith(encryptedValue, VALUE_INT_PREFIX)) return GetInt(key, 0);
  if (StartsWith(encryptedValue, VALUE_STRING_PREFIX)) return GetString(key, {});
  // Text with none of the three prefixes was not written by this class and is returned as it
  // stands.
  return std::string(encryptedValue);
}

}  // namespace framework
