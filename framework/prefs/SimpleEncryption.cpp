/*
 * Turns text, 32-bit integers and floats into encrypted Base64 text and back through OpenSSL's EVP
 * interface. Every encryption ends in AppendEncryptedString, and every decryption starts in
 * DecryptBytes. Numbers take one extra step: their four bytes become Base64 text first, and that
 * text is encrypted like any other, so Base64 is applied twice on the way in and undone twice on
 * the way out. The key is decoded at compile time, the cipher object is shared by all threads, and
 * each thread has its own pair of contexts, which must be reset through Context before each
 * message.
 */
#include "framework/prefs/SimpleEncryption.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>

#include "engine/core/Log.h"

#ifndef HN_PREFS_KEY_HEX
#error "HN_PREFS_KEY_HEX (the preference key in hexadecimal) comes from the build"
#endif

namespace framework {

namespace {

constexpr int AES_BLOCK = 16;
constexpr std::size_t KEY_LENGTH = 32;

// Gives -1 for a character that is no hexadecimal digit; IsHex relies on that, while DecodeKey
// uses the result unchecked.
constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two digits make one byte, high half first: "4a" gives 4 * 16 + 10 = 74. The text must hold at
// least 64 valid digits, which the static_assert on KEY_HEX establishes before the call.
constexpr std::array<char, KEY_LENGTH> DecodeKey(std::string_view hex) {
  std::array<char, KEY_LENGTH> key{};
  for (std::size_t i = 0; i < KEY_LENGTH; ++i)
    key[i] = static_cast<char>(HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]));
  return key;
}

constexpr bool IsHex(std::string_view hex) {
  for (char c : hex)
    if (HexValue(c) < 0) return false;
  return true;
}

constexpr std::string_view KEY_HEX = HN_PREFS_KEY_HEX;
// A key of the wrong length or with a stray character stops the build here, so no run can start
// with a damaged key. The 32 characters of the message are the 32 decoded bytes, written as 64
// digits.
static_assert(KEY_HEX.size() == 2 * KEY_LENGTH && IsHex(KEY_HEX), "the preference key must be 32 characters");
constexpr std::array<char, KEY_LENGTH> KEY_BYTES = DecodeKey(KEY_HEX);

// ---- Base64: standard alphabet with "=" padding; reading takes exactly that form, no whitespace ----

constexpr std::string_view BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> MakeBase64Values() {
  std::array<signed char, 256> values{};
  // -1 marks every byte outside the alphabet, "=" included, so a padding sign in the wrong place
  // is refused as a bad digit.
  for (auto& v : values) v = -1;
  for (std::size_t i = 0; i < BASE64_ALPHABET.size(); ++i)
    values[static_cast<unsigned char>(BASE64_ALPHABET[i])] = static_cast<signed char>(i);
  return values;
}

constexpr std::array<signed char, 256> BASE64_VALUES = MakeBase64Values();

// Appends the Base64 text of `size` bytes to `out`.
void Base64Append(const unsigned char* data, std::size_t size, std::string& out) {
  std::size_t i = 0;
  // Three bytes make 24 bits, cut into four 6-bit digits from the top. Callers that append in
  // pieces must pass a multiple of 3 bytes in all but the last piece, or padding would land in the
  // middle of the text.
  for (; i + 3 <= size; i += 3) {
    std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(BASE64_ALPHABET[(v >> shift) & 0x3Fu]);
  }
  // One or two bytes are left, and the missing low bits count as zero. A single byte 0xFF gives
  // the digits 63 and 48, then two padding signs: "/w==".
  if (std::size_t rest = size - i; rest > 0) {
    std::uint32_t v = std::uint32_t{data[i]} << 16;
    if (rest == 2) v |= std::uint32_t{data[i + 1]} << 8;
    out.push_back(BASE64_ALPHABET[(v >> 18) & 0x3Fu]);
    out.push_back(BASE64_ALPHABET[(v >> 12) & 0x3Fu]);
    out.push_back(rest == 2 ? BASE64_ALPHABET[(v >> 6) & 0x3Fu] : '=');
    out.push_back('=');
  }
}

// The decoded bytes; none when `text` is not padded Base64.
std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // A text that is not empty has at least four characters here, so looking at the last but one is
  // within bounds.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(3 * (text.size() / 4));
  std::uint32_t v = 0;
  const std::size_t digits = text.size() - padding;
  for (std::size_t i = 0; i < digits; ++i) {
    int d = BASE64_VALUES[static_cast<unsigned char>(text[i])];
    if (d < 0) return std::nullopt;
    v = (v << 6) | static_cast<std::uint32_t>(d);
    // Four digits fill 24 bits and give three bytes. Clearing the accumulator afterwards leaves
    // only the digits of the last, short group in it when the loop ends.
    if (i % 4 == 3) {
      out.push_back(static_cast<char>((v >> 16) & 0xFFu));
      out.push_back(static_cast<char>((v >> 8) & 0xFFu));
      out.push_back(static_cast<char>(v & 0xFFu));
      v = 0;
    }
  }
  // Three digits hold 18 bits, of which the lowest 2 are dropped; two digits hold 12, of which the
  // lowest 4 are dropped.
  if (padding == 1) {  // 3 digits: 2 bytes
    out.push_back(static_cast<char>((v >> 10) & 0xFFu));
    out.push_back(static_cast<char>((v >> 2) & 0xFFu));
  } else if (padding == 2) {  // 2 digits: 1 byte
    out.push_back(static_cast<char>((v >> 4) & 0xFFu));
  }
  return out;
}

// ---- UTF-8: ill-formed sequences become U+FFFD, one per maximal ill-formed part ----

std::string SanitizeUtf8(std::string bytes) {
  // The cast matters where char is signed: without it bytes from 0x80 up would compare as negative
  // numbers and pass for ASCII.
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n && at(i) < 0x80) ++i;
  if (i == n) return bytes;  // plain ASCII, the common case
  std::string out(bytes, 0, i);
  out.reserve(n + 8);
  constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
  while (i < n) {
    unsigned char b = at(i);
    std::size_t length = 0;
    // The range allowed for the second byte, narrowed below for some lead bytes: after E0 and F0
    // it bars overlong forms, after ED the surrogates, and after F4 anything above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      // A stray continuation byte, C0, C1 or anything from F5 up cannot start a sequence, so it is
      // replaced alone.
      out.append(REPLACEMENT);
      ++i;
      continue;
    }
    // Counts the bytes that fit the sequence, the lead byte included, and stops at the first
    // misfit or at the end of the text.
    std::size_t good = 1;
    while (good < length && i + good < n) {
      unsigned char c = at(i + good);
      unsigned char lo = good == 1 ? low : 0x80;
      unsigned char hi = good == 1 ? high : 0xBF;
      if (c < lo || c > hi) break;
      ++good;
    }
    if (good == length)
      out.append(bytes, i, length);
    else
      out.append(REPLACEMENT);
    // Skips only the bytes that fitted, so the misfit is examined again as a possible start. E2 82
    // 41 gives one U+FFFD for the first two bytes and keeps the "A". Since good is at least 1, the
    // loop always moves on.
    i += good;
  }
  return out;
}

// ---- the cipher ----

struct CipherFree {
  void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// The AES-256-ECB cipher, fetched once on first use and kept for the rest of the run.
const EVP_CIPHER* Provider() {
  // The static is initialized once even when several threads arrive together. A failed fetch stays
  // null and is not tried again.
  static const std::unique_ptr<EVP_CIPHER, CipherFree> provider(EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr));
  return provider.get();
}

std::string OpenSslError(const char* fallback) {
  // Takes the oldest queued error of this thread and then empties the queue, so that a later
  // failure is not reported with a leftover reason. The fallback serves when nothing is queued or
  // the code has no text.
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return fallback;
  const char* reason = ERR_reason_error_string(code);
  return reason ? reason : fallback;
}

// This thread's encryptor or decryptor, keyed once, and reset to a fresh start for each use.
class CipherContext {
 public:
  explicit CipherContext(bool encrypt) : _ctx(EVP_CIPHER_CTX_new()), _encrypt(encrypt ? 1 : 0) {
    const auto* key = reinterpret_cast<const unsigned char*>(KEY_BYTES.data());
    const EVP_CIPHER* cipher = Provider();
    // The costly key setup happens here, once per context. A failure is remembered in _ready, and
    // Fresh then gives null on each call.
    _ready = _ctx && cipher && EVP_CipherInit_ex2(_ctx.get(), cipher, key, nullptr, _encrypt, nullptr) == 1;
  }
  // The context, its key kept and everything else as new; none when the cipher cannot be had.
  EVP_CIPHER_CTX* Fresh() {
    // A null cipher and a null key tell OpenSSL to keep those already set. The reset also discards
    // whatever an earlier, failed message left half done.
    if (!_ready || EVP_CipherInit_ex2(_ctx.get(), nullptr, nullptr, nullptr, _encrypt, nullptr) != 1) return nullptr;
    // PKCS #7 padding is the default; said once more so that it cannot be lost.
    if (EVP_CIPHER_CTX_set_padding(_ctx.get(), 1) != 1) return nullptr;
    return _ctx.get();
  }

 private:
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> _ctx;
  int _encrypt;
  bool _ready = false;
};

// The returned pointer still belongs to the thread's context: the caller must not free it or hand
// it to another thread. Asking again for the same direction resets it, so one message must be
// finished before the next begins.
EVP_CIPHER_CTX* Context(bool encrypt) {
  thread_local CipherContext encryptor(true);
  thread_local CipherContext decryptor(false);
  return encrypt ? encryptor.Fresh() : decryptor.Fresh();
}

// The Base64 text of the 4 little-endian bytes of `bits`: 8 characters, short enough to need no heap.
std::string Int32Text(std::uint32_t bits) {
  std::array<unsigned char, 4> bytes{};
  // Shifting fixes the byte order whatever the machine's own is. The value 1 gives the bytes 01 00
  // 00 00 and the text "AQAAAA==".
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFFu);
  std::string text;
  Base64Append(bytes.data(), bytes.size(), text);
  return text;
}

// The 32 bits of an encrypted 4-byte value; none (logged) when they cannot be had.
std::optional<std::uint32_t> DecryptInt32(std::optional<std::string> text) {
  // An empty input means that DecryptBytes has already failed and logged the reason, so nothing
  // more is logged.
  if (!text) return std::nullopt;
  std::optional<std::string> bytes = Base64Decode(*text);
  if (!bytes || bytes->size() < 4) {
    engine::Log::Error("SimpleEncryption: the decrypted text is not the Base64 form of a 4-byte value");
    return std::nullopt;
  }
  std::uint32_t bits = 0;
  // The inner cast to unsigned char keeps a byte such as 0xFF from being sign-extended over the
  // higher bits.
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[i])) << (8 * i);
  return bits;
}

}  // namespace

// The length is given explicitly because the key bytes have no terminator and may include a zero
// byte.
const std::string_view SimpleEncryption::KEY(KEY_BYTES.data(), KEY_BYTES.size());

// If encryption fails, the result is the empty text. A successful one is never empty, as even an
// empty value gives a padding block of 16 bytes, or 24 characters.
std::string SimpleEncryption::EncryptString(std::string_view value) {
  std::string out;
  out.reserve(EncryptedSize(value.size()));
  AppendEncryptedString(value, out);
  return out;
}

bool SimpleEncryption::AppendEncryptedString(std::string_view value, std::string& out) {
  // The plain text goes through in chunks that are whole cipher blocks and whole Base64 groups
  // (16 and 3 both divide 480), so each chunk's cipher text is written as Base64 at once, without
  // a buffer the size of the text. The last chunk takes the padding block too.
  constexpr std::size_t CHUNK = 480;
  std::array<unsigned char, CHUNK + AES_BLOCK> cipher;
  const std::size_t start = out.size();
  out.reserve(start + EncryptedSize(value.size()));
  EVP_CIPHER_CTX* ctx = Context(true);
  bool ok = ctx != nullptr;
  const auto* in = reinterpret_cast<const unsigned char*>(value.data());
  std::size_t left = value.size();
  while (ok) {
    const std::size_t take = std::min(left, CHUNK);
    int written = 0;
    ok = EVP_EncryptUpdate(ctx, cipher.data(), &written, in, static_cast<int>(take)) == 1;
    in += take;
    left -= take;
    // A full chunk is never the last, even when nothing follows it. A 480-byte text takes a second
    // pass with no input, which writes just the padding block: 640 + 24 = 664 characters, as
    // EncryptedSize(480) says.
    const bool last = left == 0 && take < CHUNK;
    int padding = 0;
    if (ok && last) ok = EVP_EncryptFinal_ex(ctx, cipher.data() + written, &padding) == 1;
    if (ok) Base64Append(cipher.data(), static_cast<std::size_t>(written + padding), out);
    if (last) break;
  }
  if (!ok) {
    // Only a broken crypto library gets here; the text is left as it was.
    engine::Log::Error("SimpleEncryption: cannot encrypt: {}", OpenSslError("the cipher is not available"));
    // Earlier chunks may already have been appended, so the text is cut back to its starting
    // length.
    out.resize(start);
  }
  return ok;
}

std::optional<std::string> SimpleEncryption::DecryptBytes(std::string_view encryptedValue) {
  auto fail = [](std::string_view reason) -> std::optional<std::string> {
    engine::Log::Error("SimpleEncryption: cannot decrypt: {}", reason);
    return std::nullopt;
  };
  std::optional<std::string> bytes = Base64Decode(encryptedValue);
  if (!bytes) return fail("the text is not Base64");
  // Padding adds at least one byte, so even an empty text is encrypted to one full block; no bytes
  // at all cannot be a valid result.
  if (bytes->empty() || bytes->size() % AES_BLOCK != 0)
    return fail("the cipher text is not a whole number of 16-byte blocks");
  EVP_CIPHER_CTX* ctx = Context(false);
  if (!ctx) return fail(OpenSslError("the cipher is not available"));
  // OpenSSL may ask for one block more than the input when decrypting, so the buffer is larger
  // than the plain text can be.
  std::string plain(bytes->size() + AES_BLOCK, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  int written = 0;
  int last = 0;
  if (EVP_DecryptUpdate(ctx, out, &written, reinterpret_cast<const unsigned char*>(bytes->data()),
                        static_cast<int>(bytes->size())) != 1)
    return fail(OpenSslError("the cipher text cannot be decrypted"));
  // The update call holds back the last block, because it carries the padding. This call checks
  // and strips that padding, adding 0 to 15 bytes after those already written. A wrong key usually
  // shows up here.
  if (EVP_DecryptFinal_ex(ctx, out + written, &last) != 1) return fail(OpenSslError("bad padding"));
  plain.resize(static_cast<std::size_t>(written + last));
  return plain;
}

std::optional<std::string> SimpleEncryption::DecryptString(std::string_view encryptedValue) {
  std::optional<std::string> plain = DecryptBytes(encryptedValue);
  if (!plain) return std::nullopt;
  // Only text is repaired in this way; the number readers take the raw bytes from DecryptBytes and
  // leave the checking to Base64Decode.
  return SanitizeUtf8(std::move(*plain));
}

std::string SimpleEncryption::EncryptInt(int value) {
  return EncryptString(Int32Text(static_cast<std::uint32_t>(value)));
}

bool SimpleEncryption::AppendEncryptedInt(int value, std::string& out) {
  return AppendEncryptedString(Int32Text(static_cast<std::uint32_t>(value)), out);
}

std::optional<int> SimpleEncryption::DecryptInt(std::string_view encryptedString) {
  std::optional<std::uint32_t> bits = DecryptInt32(DecryptBytes(encryptedString));
  if (!bits) return std::nullopt;
  return static_cast<int>(*bits);
}

std::string SimpleEncryption::EncryptFloat(float value) {
  // The bit pattern is stored, not a decimal form, so the exact value comes back, negative zero
  // included.
  return EncryptString(Int32Text(std::bit_cast<std::uint32_t>(value)));
}

bool SimpleEncryption::AppendEncryptedFloat(float value, std::string& out) {
  return AppendEncryptedString(Int32Text(std::bit_cast<std::uint32_t>(value)), out);
}

std::optional<float> SimpleEncryption::DecryptFloat(std::string_view encryptedString) {
  std::optional<std::uint32_t> bits = DecryptInt32(DecryptBytes(encryptedString));
  if (!bits) return std::nullopt;
  return std::bit_cast<float>(*bits);
}

}  // namespace framework
