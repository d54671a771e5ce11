/*
 * Pins down the cipher beneath the encrypted preferences: AES-256 in ECB mode, block-padded and
 * written as Base64, with numbers turned into the Base64 of their bytes before they are encrypted.
 * Vectors from the OpenSSL command line fix the format, so that values already stored stay
 * readable; they suit one key and are skipped in a build with another. The other tests cover round
 * trips, texts longer than a chunk, damaged input, invalid UTF-8 and use from several threads. A
 * failed decryption logs an error and returns an empty optional.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "framework/prefs/SimpleEncryption.h"

using engine::ELogLevel;
using engine::LogCapture;
using framework::SimpleEncryption;

namespace {

// Gives lower-case hex, as in the constant below; the comparison with it is plain text and would
// fail on capitals.
std::string Sha256Hex(std::string_view text) {
  unsigned char digest[32];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  static const char* HEX = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // The high half of the byte goes first: 0x5d becomes '5' and then 'd'.
    out.push_back(HEX[digest[i] >> 4]);
    out.push_back(HEX[digest[i] & 15]);
  }
  return out;
}

// The vectors below come from `openssl enc -aes-256-ecb -K <hex of the key> -base64 -A`, run once
// with the default key of the build setting, whose SHA-256 this is.
constexpr const char* DEFAULT_KEY_SHA256 = "5d7c763a3ddef2044059b64bc47d3c421afc1917508bcca530921a14f479c7bc";

// Compares digests, so the test need not spell out the key it expects.
bool BuiltWithTheDefaultKey() { return Sha256Hex(SimpleEncryption::KEY) == DEFAULT_KEY_SHA256; }

}  // namespace

TEST(SimpleEncryption, KeyIsThirtyTwoAsciiCharacters) {
  // AES-256 takes a key of exactly 32 bytes. The check on printable ASCII below also makes one
  // character equal one byte.
  ASSERT_EQ(SimpleEncryption::KEY.size(), 32u);
  for (char c : SimpleEncryption::KEY) EXPECT_TRUE(c >= ' ' && c <= '~');
}

TEST(SimpleEncryption, MatchesTheOpenSslCommandLine) {
  // With another key each cipher text would differ, so the test is skipped here and does not fail.
  // The macro also returns from the test.
  if (!BuiltWithTheDefaultKey()) GTEST_SKIP() << "built with a product key; the vectors are for the default key";
  struct Vector {
    std::string plain;
    const char* cipher;
  };
  const Vector texts[] = {
      {"", "khGRba7K/1akiG1/AwARew=="},
      {"a", "J7Utd2V+jOHnSabd63BM1g=="},
      {"0123456789abcde", "5sYTyaH8QAkiysnnU/A/rw=="},
      {"0123456789abcdef", "GuXmvmHcDwZx9IcZjHVRmpIRkW2uyv9WpIhtfwMAEXs="},
      {"UserData.BEST_SCORE_KEY", "w/f/SQ1TSrLGne9noycRrIOzf7yFc1OK5qbjjgrvYKc="},
      {"h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93", "+sNrjsaz1FP/sJJ3BxHu/iSWVBddVLGXyzFdtausStg="},
      {R"([{"$type":"UserData, AppModules","FirstTimePlay":true}])",
       "odTwhpZVJVdrOoFEc1ih7SWLh5zEbNotnTKn7NrbS/G7fFp+kQo/TtiQz/iAisLq5JhCJFqXc9DvDWlKWUbHUg=="},
  };
  for (const Vector& v : texts) {
    EXPECT_EQ(SimpleEncryption::EncryptString(v.plain), v.cipher) << v.plain;
    // Decrypts the fixed vector and not the code's own output, so a mistake made alike in both
    // directions cannot cancel out.
    EXPECT_EQ(SimpleEncryption::DecryptString(v.cipher), v.plain) << v.plain;
  }
  // Ints and floats: the Base64 of their little-endian bytes ("AQAAAA==" for 1), encrypted.
  EXPECT_EQ(SimpleEncryption::EncryptInt(1), "rsHSEz9tPec/0esEy9zMcg==");
  EXPECT_EQ(SimpleEncryption::EncryptInt(0), "BUhZi9Q3esKfb6P8bqXMEw==");
  // -1 is four bytes of FF, in Base64 "/////w==". Those eight characters are what gets encrypted,
  // and they fit one block.
  EXPECT_EQ(SimpleEncryption::EncryptInt(-1), "MwyyDICOz+KFd1cVebfFWw==");
  EXPECT_EQ(SimpleEncryption::EncryptInt(std::numeric_limits<int>::max()), "uw32g+t8NBHFH+0pm+rY7g==");
  // 1.5f is 0x3FC00000, stored as the bytes 00 00 C0 3F, which make "AADAPw==" before encryption.
  EXPECT_EQ(SimpleEncryption::EncryptFloat(1.5f), "KI97O1mykVJNWiC2bB5CQw==");
  // Only the sign bit is set, so the last byte is 80 and the cipher text must differ from that of
  // plain zero.
  EXPECT_EQ(SimpleEncryption::EncryptFloat(-0.0f), "wwvrH5q21O2xbNbpONgXbg==");
}

TEST(SimpleEncryption, RoundTripsAndIsDeterministic) {
  for (const std::string& text : {std::string(), std::string("x"), std::string(15, 'y'), std::string(16, 'z'),
                                  std::string(1000, 'w'), std::string("nul\0inside", 10)}) {
    // By the size formula below, 1000 bytes make 63 blocks, or 1008 bytes, and so 1344 characters.
    // The text with a nul inside is built with its length, 10, and must come back whole.
    std::string cipher = SimpleEncryption::EncryptString(text);
    EXPECT_EQ(cipher, SimpleEncryption::EncryptString(text));
    // Whole blocks, always one more byte at least: 24 Base64 characters per block and up to 15
    // bytes, 44 for 16 to 31 bytes.
    EXPECT_EQ(cipher.size(), 4 * ((16 * (text.size() / 16 + 1) + 2) / 3));
    EXPECT_EQ(SimpleEncryption::DecryptString(cipher), text);
  }
  for (int v : {0, 1, -1, 123456789, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    EXPECT_EQ(SimpleEncryption::EncryptInt(v).size(), 24u);
    EXPECT_EQ(SimpleEncryption::DecryptInt(SimpleEncryption::EncryptInt(v)), v);
  }
  for (float v : {0.0f, -0.0f, 1.5f, -3.25e-7f, std::numeric_limits<float>::denorm_min(),
                  std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    std::optional<float> back = SimpleEncryption::DecryptFloat(SimpleEncryption::EncryptFloat(v));
    // An assertion that stops the test, because the next line reads the optional's value.
    ASSERT_TRUE(back);
    // Compared as bits: NaN is unequal even to itself, and the two zeros are equal despite their
    // signs.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(v));
  }
}

// Long texts go through the cipher in chunks: every length around a chunk's end gives the text
// back, and the cipher text of a prefix starts the cipher text of the whole (one key, block by block).
TEST(SimpleEncryption, LongTextsAcrossChunkEndsAndAppending) {
  std::string text;
  // Gives one-byte printable characters from '!' to 'z'. Characters 480 places apart always
  // differ, so a chunk that was repeated or swapped with its neighbour would show.
  for (int i = 0; i < 1500; ++i) text.push_back(static_cast<char>('!' + (i * 7 + i / 13) % 90));
  // 480 and 960 are ends of chunks; 495 and 496 lie around the end of the next block after the
  // first chunk.
  for (std::size_t size : {479u, 480u, 481u, 495u, 496u, 959u, 960u, 961u, 1500u}) {
    const std::string part = text.substr(0, size);
    const std::string cipher = SimpleEncryption::EncryptString(part);
    // At 480 bytes the padding fills a block of its own: 31 blocks are 496 bytes, or 664
    // characters.
    EXPECT_EQ(cipher.size(), SimpleEncryption::EncryptedSize(size)) << size;
    EXPECT_EQ(SimpleEncryption::DecryptString(cipher), part) << size;
    // The first 480 bytes are 30 whole blocks: 640 Base64 characters shared with any longer text.
    if (size > 480) {
      // 480 divides by 16 and by 3, so a cipher block and a Base64 group end together there.
      // Otherwise the last shared character could depend on the bytes that follow.
      EXPECT_EQ(cipher.substr(0, 640), SimpleEncryption::EncryptString(text.substr(0, 480)).substr(0, 640));
    }
    std::string appended = "XYZ-";
    // Adds to what the string already holds, so a caller can write the prefix first and the cipher
    // text straight after it.
    EXPECT_TRUE(SimpleEncryption::AppendEncryptedString(part, appended));
    EXPECT_EQ(appended, "XYZ-" + cipher) << size;
  }
  std::string withInt = "DEF-";
  EXPECT_TRUE(SimpleEncryption::AppendEncryptedInt(-1, withInt));
  EXPECT_EQ(withInt, "DEF-" + SimpleEncryption::EncryptInt(-1));
}

TEST(SimpleEncryption, BadCipherTextIsLoggedAndGivesNothing) {
  std::string good = SimpleEncryption::EncryptString("some value");
  std::string lastBlockChanged = good;
  // The text is one block, 24 characters, so this is index 20, which belongs to the block's last
  // byte. The changed block decrypts to other bytes and its padding no longer fits.
  lastBlockChanged[good.size() - 4] = lastBlockChanged[good.size() - 4] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // The reasons follow the stages of decryption: first the Base64 form, then whole blocks, then
  // the padding. Empty text passes the first stage and fails the second, since even an empty
  // string encrypts to one block.
  const Case cases[] = {
      {"empty", "", "16-byte blocks"},
      {"not Base64", "****", "not Base64"},
      {"whitespace", good.substr(0, 8) + " " + good.substr(9), "not Base64"},
      {"unpadded", good.substr(0, good.size() - 1), "not Base64"},
      {"padding inside", "AA==AAAA", "not Base64"},
      {"part of a block", "AAAA", "16-byte blocks"},
      {"cut inside a block", good.substr(0, 16) + "AAA=", "16-byte blocks"},
      {"changed last block", lastBlockChanged, "bad decrypt"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(SimpleEncryption::DecryptString(c.text), std::nullopt) << c.what;
    EXPECT_TRUE(log.Contains(ELogLevel::Error, c.reason)) << c.what;
    // The error message may say what went wrong but must not carry the key into the log.
    EXPECT_FALSE(log.Contains(ELogLevel::Error, SimpleEncryption::KEY)) << c.what;
    EXPECT_EQ(SimpleEncryption::DecryptInt(c.text), std::nullopt) << c.what;
    EXPECT_EQ(SimpleEncryption::DecryptFloat(c.text), std::nullopt) << c.what;
  }
}

TEST(SimpleEncryption, IntFromATextThatIsNotFourBytesFails) {
  // The outer text decrypts each time; what fails is the inner one, which is not Base64, or holds
  // two bytes, or none.
  for (const char* inner : {"not base64!", "AAA=", ""}) {
    LogCapture log;
    EXPECT_EQ(SimpleEncryption::DecryptInt(SimpleEncryption::EncryptString(inner)), std::nullopt) << inner;
    EXPECT_EQ(SimpleEncryption::DecryptFloat(SimpleEncryption::EncryptString(inner)), std::nullopt) << inner;
    // One error for each of the two reads.
    EXPECT_EQ(log.Count(ELogLevel::Error), 2) << inner;
  }
  // More than four bytes: the first four count.
  EXPECT_EQ(SimpleEncryption::DecryptInt(SimpleEncryption::EncryptString("AQAAAAAA")), 1);
}

TEST(SimpleEncryption, DecryptedBytesThatAreNotUtf8BecomeReplacementCharacters) {
  // U+FFFD, the replacement character, in UTF-8.
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes;
    std::string text;
  };
  // Encryption takes the bytes as they are, and decryption repairs them. A sequence that starts
  // well but breaks off gives one replacement, and the character that broke it is kept, like the
  // '(' here. Where the second byte is already not allowed after the first, each byte gets its
  // own: three for the surrogate, four beyond U+10FFFF.
  const Case cases[] = {
      {"ok \xE2\x9C\x93", "ok \xE2\x9C\x93"},
      {"\xFF", R},
      {"a\xC3(", "a" + R + "("},
      {"\xE2\x82", R},                      // cut short: one replacement
      {"\xF0\x9F\x98!", R + "!"},           // cut short four-byte sequence
      {"\xED\xA0\x80", R + R + R},          // an encoded surrogate
      {"\xC0\xAF", R + R},                  // overlong
      {"\xF4\x90\x80\x80", R + R + R + R},  // beyond U+10FFFF
  };
  for (const Case& c : cases)
    EXPECT_EQ(SimpleEncryption::DecryptString(SimpleEncryption::EncryptString(c.bytes)), c.text);
}

TEST(SimpleEncryption, WorksFromSeveralThreadsAtOnce) {
  std::vector<std::string> expected;
  // Computed on one thread before the others start; from then on the threads only read this
  // vector.
  for (int i = 0; i < 200; ++i) expected.push_back(SimpleEncryption::EncryptString("text " + std::to_string(i)));
  // One counter per thread, so no two threads write the same element and no lock is needed.
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 200; ++i) {
          std::string plain = "text " + std::to_string(i);
          if (SimpleEncryption::EncryptString(plain) != expected[i] ||
              SimpleEncryption::DecryptString(expected[i]) != plain)
            ++mismatches[t];
        }
      }
    });
  }
  // The threads hold references to the vectors above, so they must end before the counters are
  // read and the vectors destroyed.
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}
