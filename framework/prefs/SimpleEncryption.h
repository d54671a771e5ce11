#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

// The cipher of the player's data: AES-256 in ECB mode with PKCS #7 padding under one fixed key,
// text in, Base64 text out. ECB is deterministic on purpose: a stored key is found again by
// encrypting the plain key once more. Texts are UTF-8.
//
// Safe from any thread: the cipher is set up once, and every call works on its own thread's context.
class SimpleEncryption {
 public:
  // The key text, whose 32 bytes are the AES-256 key. A build setting (HN_PREFS_KEY); data written
  // with one key can only be read with the same key.
  static const std::string_view KEY;

  // Base64 (standard alphabet, "=" padded) of the encrypted UTF-8 bytes of `value`.
  static std::string EncryptString(std::string_view value);
  // The same text appended to `out`, through no buffer of its own: once `out` has the room, this
  // allocates nothing. False (logged, `out` as it was) only when the crypto library fails.
  static bool AppendEncryptedString(std::string_view value, std::string& out);
  // The length of EncryptString(value) for a value of `size` bytes.
  static constexpr std::size_t EncryptedSize(std::size_t size) { return 4 * (((size / 16 + 1) * 16 + 2) / 3); }
  // The plain text; none (and the reason on the error log) when `encryptedValue` is not Base64, not
  // a whole number of cipher blocks or not padded right. Bytes that are not UTF-8 become U+FFFD.
  static std::optional<std::string> DecryptString(std::string_view encryptedValue);

  // The 4 little-endian bytes of `value`, as Base64 text, encrypted.
  static std::string EncryptInt(int value);
  static bool AppendEncryptedInt(int value, std::string& out);
  static std::optional<int> DecryptInt(std::string_view encryptedString);
  // The 4 little-endian bytes of the IEEE 754 single, as Base64 text, encrypted.
  static std::string EncryptFloat(float value);
  static bool AppendEncryptedFloat(float value, std::string& out);
  static std::optional<float> DecryptFloat(std::string_view encryptedString);

 private:
  static std::optional<std::string> DecryptBytes(std::string_view encryptedValue);
};

}  // namespace framework
