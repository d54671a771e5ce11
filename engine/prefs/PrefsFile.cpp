/*
 * Turns preference entries into the bytes of one checksummed file and back. Serialize() checks and
 * measures everything before it writes. Parse() checks size, magic, checksum, version and count in
 * that order and only then reads entries, so a damaged file is reported as such and not as an odd
 * version or count. A failed parse hands back the reason and no entries.
 */
#include "engine/prefs/PrefsFile.h"

#include <fmt/format.h>

#include <array>
#include <limits>

namespace engine {

namespace {

constexpr std::size_t HEADER_BYTES = 12;  // magic, version, count
constexpr std::size_t CRC_BYTES = 4;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // One step per bit, lowest first, with the polynomial's bits reversed to suit the right shift.
    // For n = 128, seven shifts leave 1 and the eighth step gives 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> CRC_TABLE = MakeCrcTable();

void PutU32(std::string& out, std::uint32_t v) {
  // Lowest byte first on any machine: 258 goes out as 02 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  // The step through unsigned char keeps a negative char from filling the upper bits: F0 would
  // otherwise read as FFFFFFF0. The caller makes sure that four bytes are there.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

// Reads one length-prefixed text; false when it runs past `end`.
bool ReadText(std::string_view bytes, std::size_t& at, std::size_t end, std::string_view& text) {
  // Compares with what is left instead of adding to `at`, so a huge length cannot overflow the
  // sum. This needs `at` never to pass `end`, which both checks keep true.
  if (end - at < 4) return false;
  std::uint32_t length = GetU32(bytes, at);
  at += 4;
  if (end - at < length) return false;
  // A view into `bytes`, not a copy: it is valid only as long as they are.
  text = bytes.substr(at, length);
  at += length;
  return true;
}

PrefsFile::ParseResult Fail(std::string error) {
  PrefsFile::ParseResult r;
  r.error = std::move(error);
  return r;
}

}  // namespace

std::uint32_t PrefsFile::Crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  // The lowest byte of the running value, mixed with the next input byte, picks the table entry
  // that does eight bit steps at once.
  for (char ch : bytes) c = CRC_TABLE[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::optional<std::string> PrefsFile::Serialize(const PrefsEntries& entries) {
  constexpr std::size_t LIMIT = std::numeric_limits<std::uint32_t>::max();
  std::size_t size = HEADER_BYTES + CRC_BYTES;
  for (const auto& [key, value] : entries) {
    if (key.size() > LIMIT || value.size() > LIMIT) return std::nullopt;
    // Two 4-byte lengths and the texts: "ab" with "xyz" takes 8 + 2 + 3 = 13 bytes, so a file with
    // that one entry has 12 + 13 + 4 = 29.
    size += 8 + key.size() + value.size();
  }
  if (entries.size() > LIMIT) return std::nullopt;
  std::string out;
  out.reserve(size);
  out.append(MAGIC);
  PutU32(out, VERSION);
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  for (const auto& [key, value] : entries) {
    PutU32(out, static_cast<std::uint32_t>(key.size()));
    out.append(key);
    PutU32(out, static_cast<std::uint32_t>(value.size()));
    out.append(value);
  }
  // The checksum is computed before its own bytes are appended, so it covers all that precedes it.
  PutU32(out, Crc32(out));
  return out;
}

PrefsFile::ParseResult PrefsFile::Parse(std::string_view bytes) {
  if (bytes.size() > MAX_BYTES) return Fail(fmt::format("file of {} bytes is larger than {}", bytes.size(), MAX_BYTES));
  if (bytes.size() < HEADER_BYTES + CRC_BYTES)
    return Fail(fmt::format("file of {} bytes is too short for a preference file", bytes.size()));
  if (bytes.substr(0, MAGIC.size()) != MAGIC) return Fail("not a preference file (wrong magic)");
  std::size_t end = bytes.size() - CRC_BYTES;
  std::uint32_t stored = GetU32(bytes, end);
  std::uint32_t actual = Crc32(bytes.substr(0, end));
  if (stored != actual) return Fail(fmt::format("checksum mismatch (stored {:08x}, computed {:08x})", stored, actual));
  std::uint32_t version = GetU32(bytes, 4);
  if (version != VERSION) return Fail(fmt::format("unknown file version {}", version));
  std::uint32_t count = GetU32(bytes, 8);
  // Each entry takes at least its two lengths; a count beyond that cannot be honest.
  if (count > (end - HEADER_BYTES) / 8) return Fail(fmt::format("entry count {} does not fit the file", count));

  ParseResult result;
  std::size_t at = HEADER_BYTES;
  std::string_view previous;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view key;
    std::string_view value;
    if (!ReadText(bytes, at, end, key) || !ReadText(bytes, at, end, value))
      return Fail(fmt::format("entry {} runs past the end of the file", i));
    // Strict order rules out repeated keys and makes the end the right hint for the insertion
    // below. The first entry is exempt because an empty key is valid there, yet not greater than
    // the empty `previous`.
    if (i > 0 && !(previous < key)) return Fail(fmt::format("entry {} is out of order or repeats a key", i));
    result.entries.emplace_hint(result.entries.end(), std::string(key), std::string(value));
    previous = key;
  }
  if (at != end) return Fail(fmt::format("{} bytes after the last entry", end - at));
  result.ok = true;
  return result;
}

}  // namespace engine
