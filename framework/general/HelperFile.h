#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// Whole-file reads and writes of text and bytes in the background. Each call is made on the main
// thread and returns at once; the file work runs on the worker pool and the callback runs on the
// main thread in a later frame, through the dispatcher. A load of a missing file calls back at once,
// before the call returns, with the failure value. Saves replace the file atomically: a failed or
// interrupted save leaves the old file as it was. A failure is logged and the callback gets the
// failure value: an empty text, no bytes, or false.
//
// Text is stored as UTF-16 little-endian without byte-order mark; in memory it is UTF-8. A
// byte-order mark at the start of a loaded file stays in the text (as U+FEFF).
class HelperFile {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using TextCallback = std::function<void(const std::string& text)>;
  using BytesCallback = std::function<void(std::optional<Bytes> bytes)>;
  using SaveCallback = std::function<void(bool success)>;

  // `callback` is required.
  static void LoadTextAsync(const std::string& path, TextCallback callback);
  // `callback` may be empty.
  static void SaveTextAsync(const std::string& text, const std::string& path, SaveCallback callback = {});
  // `callback` is required; it gets no bytes on failure (an empty file gives empty bytes).
  static void LoadBytesAsync(const std::string& path, BytesCallback callback);
  // `callback` may be empty.
  static void SaveBytesAsync(Bytes bytes, const std::string& path, SaveCallback callback = {});

  // UTF-8 to UTF-16 little-endian, no byte-order mark; invalid UTF-8 becomes U+FFFD.
  static std::string EncodeUtf16(std::string_view utf8);
  // UTF-16 little-endian to UTF-8; an unpaired surrogate or a lone last byte becomes U+FFFD.
  static std::string DecodeUtf16(std::string_view utf16);
};

}  // namespace framework
