#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/IPrefsStore.h"

namespace engine {

// The preference file, all integers unsigned 32-bit little-endian:
//
//   "HNPF"  version (1)  entry count
//   per entry, keys in strictly ascending byte order: key length, key bytes, value length, value bytes
//   CRC-32 (the IEEE polynomial, as zlib and PNG use it) of every byte before it
//
// A file is read whole or not at all: a wrong magic, version, length, order or checksum, or a byte
// too many or too few, makes it unreadable.
class PrefsFile {
 public:
  static constexpr std::string_view MAGIC = "HNPF";
  static constexpr std::uint32_t VERSION = 1;
  // No preference file of ours comes near this; a bigger one is not read at all.
  static constexpr std::size_t MAX_BYTES = std::size_t{64} << 20;

  struct ParseResult {
    bool ok = false;
    PrefsEntries entries;
    std::string error;  // why the file is unreadable, when it is
  };

  // The file bytes of `entries`; none when an entry is too long for the format.
  static std::optional<std::string> Serialize(const PrefsEntries& entries);
  static ParseResult Parse(std::string_view bytes);
  static std::uint32_t Crc32(std::string_view bytes);
};

}  // namespace engine
