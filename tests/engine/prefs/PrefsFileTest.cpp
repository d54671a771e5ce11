/*
 * Checks the byte format of stored preferences: what is written reads back equal, and damaged or
 * malformed bytes are refused with an error. Small builders put files together by hand, so a test
 * can break one part of the structure and still close it with a matching checksum. Without that, a
 * bad checksum alone would be reason enough to refuse the file and the structural rules would go
 * unproven.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/prefs/PrefsFile.h"

using engine::PrefsEntries;
using engine::PrefsFile;

namespace {

// Takes two digits per byte, so "484e" gives "HN". The loop bound drops an odd last digit.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Shifting puts the lowest byte first whatever the machine's own byte order: 1 becomes 01 00 00
// 00.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// A file body (everything before the checksum) closed with its right checksum, so that only the
// structure can be at fault.
std::string Sealed(std::string body) {
  // The checksum is worked out before PutU32 appends to the same string, so it never covers its
  // own four bytes.
  PutU32(body, PrefsFile::Crc32(body));
  return body;
}

std::string U32(std::uint32_t v) {
  std::string out;
  PutU32(out, v);
  return out;
}

std::string Header(std::uint32_t version, std::uint32_t count) {
  std::string out = "HNPF";
  PutU32(out, version);
  PutU32(out, count);
  return out;
}

// The length goes in front and nothing ends the text, so it may hold NUL bytes: "a" becomes 01 00
// 00 00 61.
std::string Text(std::string_view text) {
  std::string out;
  PutU32(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
  return out;
}

// The explicit length 7 keeps the NUL and what follows it; a plain literal would stop at "bin".
const PrefsEntries SAMPLE = {{"XYZ-a", "DEF-1"}, {"XYZ-b", std::string("bin\0ary", 7)}, {"XYZ-c", ""}};

}  // namespace

TEST(PrefsFile, ChecksumIsTheStandardCrc32) { EXPECT_EQ(PrefsFile::Crc32("123456789"), 0xCBF43926u); }

TEST(PrefsFile, LayoutIsFixed) {
  // Stored files depend on this layout byte for byte.
  PrefsEntries entries = {{"a", "b"}, {"key", ""}};
  // In order: magic, version 1, count 2, then "a" and "b", "key" and an empty value as a bare zero
  // length, and the checksum in the last four bytes.
  EXPECT_EQ(PrefsFile::Serialize(entries),
            FromHex("484e5046010000000200000001000000610100000062030000006b6579000000009fc9dd26"));
}

TEST(PrefsFile, RoundTripsAnyTexts) {
  const PrefsEntries cases[] = {
      {},
      {{"", ""}},
      {{"k", std::string(100'000, 'x')}},
      {{"h\xC3\xA9llo", "w\xC3\xB6rld \xE2\x9C\x93"}, {std::string("\0\xFF", 2), std::string("\xFF\0", 2)}},
      SAMPLE,
  };
  for (const PrefsEntries& entries : cases) {
    std::optional<std::string> bytes = PrefsFile::Serialize(entries);
    // Stops the test here, since the next line dereferences the optional.
    ASSERT_TRUE(bytes);
    PrefsFile::ParseResult parsed = PrefsFile::Parse(*bytes);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.entries, entries);
  }
}

TEST(PrefsFile, EveryTruncationAndEveryBitFlipIsRejected) {
  std::string bytes = *PrefsFile::Serialize(SAMPLE);
  for (std::size_t length = 0; length < bytes.size(); ++length)
    EXPECT_FALSE(PrefsFile::Parse(bytes.substr(0, length)).ok) << "cut at " << length;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // One flipped bit anywhere must be noticed, in the lengths, the texts or the checksum itself.
    // SAMPLE takes 67 bytes, which makes 536 variants.
    for (int bit = 0; bit < 8; ++bit) {
      std::string flipped = bytes;
      flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
      PrefsFile::ParseResult parsed = PrefsFile::Parse(flipped);
      EXPECT_FALSE(parsed.ok) << "byte " << i << " bit " << bit;
      EXPECT_FALSE(parsed.error.empty());
    }
  }
  EXPECT_FALSE(PrefsFile::Parse(bytes + '\0').ok);
}

TEST(PrefsFile, RejectsBadStructureEvenWithTheRightChecksum) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case breaks one rule under a matching checksum. "value past the end", for example,
  // announces 9 bytes where only the 4 of "abcd" follow.
  const Case cases[] = {
      {"newer version", Sealed(Header(2, 0))},
      {"count beyond the file", Sealed(Header(1, 1))},
      {"huge count", Sealed(Header(1, 0xFFFFFFFFu) + Text("a") + Text("b"))},
      {"key past the end", Sealed(Header(1, 1) + U32(0x7FFFFFFFu) + "abcd")},
      {"value past the end", Sealed(Header(1, 1) + Text("a") + U32(9) + "abcd")},
      {"keys out of order", Sealed(Header(1, 2) + Text("b") + Text("1") + Text("a") + Text("2"))},
      {"repeated key", Sealed(Header(1, 2) + Text("a") + Text("1") + Text("a") + Text("2"))},
      {"bytes after the entries", Sealed(Header(1, 1) + Text("a") + Text("1") + "x")},
      {"wrong magic", Sealed("HNPX" + Header(1, 0).substr(4))},
  };
  for (const Case& c : cases) {
    PrefsFile::ParseResult parsed = PrefsFile::Parse(c.bytes);
    EXPECT_FALSE(parsed.ok) << c.what;
    EXPECT_FALSE(parsed.error.empty()) << c.what;
    EXPECT_TRUE(parsed.entries.empty()) << c.what;
  }
  // The control: the same builders yield an accepted file when no rule is broken, so the refusals
  // above come from the defects.
  EXPECT_TRUE(PrefsFile::Parse(Sealed(Header(1, 1) + Text("a") + Text("1"))).ok);
}

TEST(PrefsFile, RandomBytesAreRejected) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  for (int i = 0; i < 2000; ++i) {
    std::string bytes(rng() % 64, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    EXPECT_FALSE(PrefsFile::Parse(bytes).ok);
    // Past the magic and the checksum, into the structure: only a sound file may pass, and then
    // it must come out the same when written again.
    std::string sealed = Sealed(Header(1, 0).substr(0, 8) + bytes);
    PrefsFile::ParseResult parsed = PrefsFile::Parse(sealed);
    // Success is possible here: four zero bytes after the version, for instance, are a count of 0
    // and make a sound empty file.
    if (parsed.ok) {
      EXPECT_EQ(PrefsFile::Serialize(parsed.entries), sealed);
    }
  }
}
