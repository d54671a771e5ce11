/*
 * Converts between UTF-8 in memory and UTF-16 bytes on disk, and wraps BackgroundFile for
 * whole-file loads and saves. Text loads decode in the completion callback, while text saves
 * encode inside the producer handed to BackgroundFile::Write. Both converters replace broken input
 * with U+FFFD and carry on, so conversion itself has no failure result; only the file work can
 * report one.
 */
#include "framework/general/HelperFile.h"

#include "engine/core/Log.h"
#include "framework/general/BackgroundFile.h"

namespace framework {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Picks the shortest form by range: one byte below 0x80, two below 0x800, three below 0x10000,
// otherwise four. The caller passes valid code points only, as surrogates are not checked here.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Low byte first, whatever the byte order of the machine.
void AppendUnit(std::string& out, char16_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

// The next code point of UTF-8 text at `i`, moving `i` past it; U+FFFD for a broken sequence.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i++);
  if (b < 0x80) return b;
  // Gives the number of continuation bytes. 0xC0 and 0xC1 could only start overlong forms and get
  // -1. Bytes from 0xF5 up fall into the 0xE0 arm and get 2, so the next line has to refuse them
  // separately.
  int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
  if (extra < 0 || b >= 0xF5) return REPLACEMENT;
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or three
  // continuation bytes.
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so it starts the next code point: 0xE2 followed by 'A'
    // gives U+FFFD and then 'A'.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return REPLACEMENT;
    c = (c << 6) | (byte(i++) & 0x3F);
  }
  // Two-byte forms need no check here because their overlong lead bytes were already refused.
  const bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return REPLACEMENT;
  return c;
}

}  // namespace

std::string HelperFile::EncodeUtf16(std::string_view utf8) {
  std::string out;
  // An upper bound: no UTF-8 byte yields more than two bytes of UTF-16.
  out.reserve(utf8.size() * 2);
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = NextCodePoint(utf8, i);
    if (c >= 0x10000) {
      // Splits the remaining 20 bits into two halves of ten: U+1F600 leaves 0xF600, giving the
      // units 0xD83D and 0xDE00.
      c -= 0x10000;
      AppendUnit(out, static_cast<char16_t>(0xD800 + (c >> 10)));
      AppendUnit(out, static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      AppendUnit(out, static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string HelperFile::DecodeUtf16(std::string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  auto unit = [&](std::size_t k) {
    return static_cast<char16_t>(static_cast<unsigned char>(utf16[k]) |
                                 (static_cast<unsigned char>(utf16[k + 1]) << 8));
  };
  const std::size_t units = utf16.size() / 2;
  for (std::size_t u = 0; u < units; ++u) {
    char16_t c = unit(u * 2);
    // The second unit is consumed only if it is a low surrogate; otherwise it is decoded by itself
    // in the next round.
    if (c >= 0xD800 && c <= 0xDBFF && u + 1 < units) {
      char16_t low = unit((u + 1) * 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00));
        // Skips the low half; the loop's own increment then moves past the pair.
        ++u;
        continue;
      }
    }
    AppendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? REPLACEMENT : c);
  }
  if (utf16.size() % 2 != 0) AppendUtf8(out, REPLACEMENT);
  return out;
}

void HelperFile::LoadTextAsync(const std::string& path, TextCallback callback) {
  if (!callback) {
    engine::Log::Error("LoadTextAsync of {}: no callback", path);
    return;
  }
  if (!BackgroundFile::Exists(path)) {
    engine::Log::Error("LoadTextAsync: no file at {}", path);
    // This call happens inside LoadTextAsync, so the caller must be ready for its callback before
    // it returns.
    callback(std::string());
    return;
  }
  BackgroundFile::Read(path, [callback = std::move(callback)](BackgroundFile::Result&& result) {
    callback(result ? DecodeUtf16(result.bytes) : std::string());
  });
}

void HelperFile::SaveTextAsync(const std::string& text, const std::string& path, SaveCallback callback) {
  BackgroundFile::Done done;
  // Without a callback `done` stays empty; wrapping an empty function would throw when the wrapper
  // called it.
  if (callback)
    done = [callback = std::move(callback)](BackgroundFile::Result&& result) { callback(static_cast<bool>(result)); };
  // The text is encoded on the worker, from a copy of its own.
  BackgroundFile::Write(
      path,
      [text](std::string& bytes) {
        bytes = EncodeUtf16(text);
        return true;
      },
      std::move(done));
}

void HelperFile::LoadBytesAsync(const std::string& path, BytesCallback callback) {
  if (!callback) {
    engine::Log::Error("LoadBytesAsync of {}: no callback", path);
    return;
  }
  if (!BackgroundFile::Exists(path)) {
    engine::Log::Error("LoadBytesAsync: no file at {}", path);
    callback(std::nullopt);
    return;
  }
  BackgroundFile::Read(path, [callback = std::move(callback)](BackgroundFile::Result&& result) {
    if (!result) {
      callback(std::nullopt);
      return;
    }
    // An empty file arrives as an engaged optional holding an empty vector, which keeps it
    // distinct from a failed load.
    callback(Bytes(result.bytes.begin(), result.bytes.end()));
  });
}

void HelperFile::SaveBytesAsync(Bytes bytes, const std::string& path, SaveCallback callback) {
  BackgroundFile::Done done;
  if (callback)
    done = [callback = std::move(callback)](BackgroundFile::Result&& result) { callback(static_cast<bool>(result)); };
  // The bytes are copied into a string here, on the calling thread, before the write is queued.
  BackgroundFile::Write(path, std::string(bytes.begin(), bytes.end()), std::move(done));
}

}  // namespace framework
