/*
 * Checks that values written through EncryptedPrefs reach the store encrypted, under encrypted
 * keys, and come back unchanged, or as the caller's default when they are missing or damaged. A
 * fixture puts an in-memory store in place for each test and can read or plant the raw stored text
 * behind the typed methods. A typed read decrypts and parses what follows a four-character prefix,
 * while GetValue uses that prefix to choose the type it returns. Further tests pin down which
 * failures are logged and that rewriting an existing entry takes no heap memory.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/prefs/EncryptedPrefs.h"
#include "framework/prefs/SimpleEncryption.h"

using engine::ELogLevel;
using engine::LogCapture;
using framework::DateTime;
using framework::EDateTimeKind;
using framework::EncryptedPrefs;
using framework::SimpleEncryption;
using framework::TimeSpan;

namespace fixture {
// The values are 0, 5 and 6. The gap lets a test read a number, 3, that lies within the range and
// still names no member.
enum class EWeather { Sunny, Windy = 5, Stormy };
// Stands in the enumeration's own namespace, so an unqualified call with an EWeather finds it by
// argument-dependent lookup.
constexpr auto EnumMembers(EWeather) {
  using namespace std::string_view_literals;
  return std::array{std::pair{EWeather::Sunny, "Sunny"sv}, std::pair{EWeather::Windy, "Windy"sv},
                    std::pair{EWeather::Stormy, "Stormy"sv}};
}
}  // namespace fixture

using fixture::EWeather;

namespace {

// The store behind Prefs is shared by the whole process, so each test swaps in its own and puts
// the previous one back.
class EncryptedPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = std::make_unique<engine::MemoryPrefsStore>();
    // Taken before the move, since Prefs owns the store afterwards. The pointer is good until
    // TearDown replaces that store.
    _store = store.get();
    _previous = engine::Prefs::SetStore(std::move(store));
  }
  void TearDown() override { engine::Prefs::SetStore(std::move(_previous)); }

  // The raw text stored under the plain key `key`.
  std::string Raw(std::string_view key) const { return _store->GetString(EncryptedPrefs::EncryptKey(key)); }
  // Encrypts the key but writes the value as given, so a test can put damaged or foreign text
  // where a typed read will find it.
  void SetRaw(std::string_view key, std::string_view value) {
    _store->SetString(EncryptedPrefs::EncryptKey(key), value);
  }

  engine::MemoryPrefsStore* _store = nullptr;
  std::unique_ptr<engine::IPrefsStore> _previous;
};

}  // namespace

TEST_F(EncryptedPrefsTest, StoredFormsOfKeysAndValues) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each row writes
    // through a different typed setter.
    void (*set)(std::string_view key);
    std::string_view prefix;
    std::size_t length;  // after the prefix
  };
  // One 16-byte cipher block is 24 Base64 characters and two are 44. Padding adds at least one
  // byte, so 15 bytes still fit one block while 16 need a second. Length counts in bytes: the
  // accented text has 12 characters but 16 bytes, hence 44. The long is stored as its 13 digits,
  // one block.
  const Case cases[] = {
      {"int", [](std::string_view k) { EncryptedPrefs::SetInt(k, 42); }, "DEF-", 24},
      {"bool", [](std::string_view k) { EncryptedPrefs::SetBool(k, true); }, "DEF-", 24},
      {"float", [](std::string_view k) { EncryptedPrefs::SetFloat(k, 0.5f); }, "ABC-", 24},
      {"15 bytes", [](std::string_view k) { EncryptedPrefs::SetString(k, "fifteen bytes!!"); }, "GHI-", 24},
      {"16 bytes", [](std::string_view k) { EncryptedPrefs::SetString(k, "sixteen bytes!!!"); }, "GHI-", 44},
      {"16 UTF-8 bytes",
       [](std::string_view k) { EncryptedPrefs::SetString(k, "h\xC3\xA9h\xC3\xA9h\xC3\xA9h\xC3\xA9hoho"); }, "GHI-",
       44},
      {"long", [](std::string_view k) { EncryptedPrefs::SetLong(k, 1234567890123); }, "GHI-", 24},
  };
  for (const Case& c : cases) {
    // With the store emptied, the single key found below must be the one this row wrote.
    _store->DeleteAll();
    c.set("UserData.BEST_SCORE_KEY");
    ASSERT_EQ(_store->Keys().size(), 1u) << c.what;
    const std::string key = _store->Keys().front();
    // A key gets the same prefix whatever the type of its value; the type shows in the value's
    // prefix alone.
    EXPECT_EQ(key, "XYZ-" + SimpleEncryption::EncryptString("UserData.BEST_SCORE_KEY")) << c.what;
    const std::string value = _store->GetString(key);
    EXPECT_EQ(value.substr(0, 4), c.prefix) << c.what;
    EXPECT_EQ(value.size() - 4, c.length) << c.what;
  }
}

TEST_F(EncryptedPrefsTest, KeysAreDeterministicAndDecrypt) {
  for (std::string_view key : {"UserData.BEST_SCORE_KEY", "", "k\xC3\xA9y"}) {
    // A lookup encrypts the plain key again and searches for the result, so the same key must give
    // the same text each time or stored values could not be found.
    EXPECT_EQ(EncryptedPrefs::EncryptKey(key), EncryptedPrefs::EncryptKey(key));
    EXPECT_TRUE(EncryptedPrefs::IsEncryptedKey(EncryptedPrefs::EncryptKey(key)));
    EXPECT_EQ(EncryptedPrefs::DecryptKey(EncryptedPrefs::EncryptKey(key)), key);
  }
  EXPECT_FALSE(EncryptedPrefs::IsEncryptedKey("plain"));
  // Texts that are not stored keys come back unchanged; short ones are no trouble.
  LogCapture log;
  // The last two of these start like a stored key but carry nothing that decrypts, and "XY" is
  // shorter than the prefix itself.
  for (std::string_view text : {"", "XY", "XYZ-", "plain key", "XYZ-not a cipher"})
    EXPECT_EQ(EncryptedPrefs::DecryptKey(text), text);
}

// Each read passes a default that differs from the value written, so a read that failed and fell
// back could not pass for a round trip.
TEST_F(EncryptedPrefsTest, EveryTypeRoundTrips) {
  for (int v : {0, 1, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    EncryptedPrefs::SetInt("i", v);
    EXPECT_EQ(EncryptedPrefs::GetInt("i", 99), v);
  }
  for (float v : {0.0f, -0.0f, 0.1f, -1e30f, std::numeric_limits<float>::infinity()}) {
    EncryptedPrefs::SetFloat("f", v);
    // Compared as bits, because 0.0f == -0.0f would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(EncryptedPrefs::GetFloat("f", 9.0f)), std::bit_cast<std::uint32_t>(v));
  }
  for (bool v : {true, false}) {
    EncryptedPrefs::SetBool("b", v);
    EXPECT_EQ(EncryptedPrefs::GetBool("b", !v), v);
  }
  for (std::string_view v : {"", "x", "h\xC3\xA9llo", "[{\"Level\":1,\"Star\":3}]"}) {
    EncryptedPrefs::SetString("s", v);
    EXPECT_EQ(EncryptedPrefs::GetString("s", "default"), v);
  }
  // The smallest long, -9223372036854775808, has no positive counterpart in 64 bits, so a parser
  // that read the digits first and negated afterwards would overflow on it.
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max()}) {
    EncryptedPrefs::SetLong("l", v);
    EXPECT_EQ(EncryptedPrefs::GetLong("l", 7), v);
  }
  for (EWeather v : {EWeather::Sunny, EWeather::Windy, EWeather::Stormy}) {
    EncryptedPrefs::SetEnum("e", v);
    // Picks Stormy as the default, or Sunny when Stormy itself is the value under test.
    EXPECT_EQ(EncryptedPrefs::GetEnum("e", EWeather::Stormy == v ? EWeather::Sunny : EWeather::Stormy), v);
  }
  EncryptedPrefs::SetEnum("e", EWeather::Windy);
  // An enumeration is stored as its member's name, in the form of a string, so GetString can read
  // it too.
  EXPECT_EQ(EncryptedPrefs::GetString("e", ""), "Windy");
  for (TimeSpan v : {TimeSpan::Zero(), TimeSpan::MinValue(), TimeSpan::MaxValue(), TimeSpan(-12345678901)}) {
    EncryptedPrefs::SetTimeSpan("t", v);
    EXPECT_EQ(EncryptedPrefs::GetTimeSpan("t", TimeSpan(1)), v);
  }
  DateTime fallback;
  for (EDateTimeKind kind : {EDateTimeKind::Utc, EDateTimeKind::Unspecified, EDateTimeKind::Local}) {
    DateTime v = *DateTime::FromParts(2025, 3, 9, 17, 4, 5, kind, 1234567);
    EncryptedPrefs::SetDateTime("d", v);
    DateTime back = EncryptedPrefs::GetDateTime("d", fallback);
    // Ticks and kind are checked separately, so a time shifted between zones or a kind lost on the
    // way shows up by itself.
    EXPECT_EQ(back.Ticks(), v.Ticks());
    EXPECT_EQ(back.Kind(), kind);
  }
}

TEST_F(EncryptedPrefsTest, UtcDateTimeKeepsItsSevenFractionDigitsAndKind) {
  // A tick is 100 ns, so 9876543 ticks are .9876543 s and need all seven digits. The date is a
  // leap day.
  DateTime v = *DateTime::FromParts(2024, 2, 29, 23, 59, 58, EDateTimeKind::Utc, 9876543);
  EncryptedPrefs::SetDateTime("d", v);
  // The date is kept as readable text, and the closing Z is what carries the Utc kind.
  EXPECT_EQ(EncryptedPrefs::GetString("d", ""), "2024-02-29T23:59:58.9876543Z");
  DateTime back = EncryptedPrefs::GetDateTime("d", DateTime());
  EXPECT_EQ(back, v);
  EXPECT_EQ(back.Kind(), EDateTimeKind::Utc);
  EXPECT_EQ(back.SubSecondTicks(), 9876543);
}

TEST_F(EncryptedPrefsTest, MissingKeysGiveTheDefaultsQuietly) {
  LogCapture log;
  EXPECT_EQ(EncryptedPrefs::GetInt("missing", 5), 5);
  EXPECT_EQ(EncryptedPrefs::GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(EncryptedPrefs::GetString("missing", "dflt"), "dflt");
  // Asked with both defaults, since a read that returned a constant would satisfy one of them.
  EXPECT_TRUE(EncryptedPrefs::GetBool("missing", true));
  EXPECT_FALSE(EncryptedPrefs::GetBool("missing", false));
  EXPECT_EQ(EncryptedPrefs::GetLong("missing", -3), -3);
  EXPECT_EQ(EncryptedPrefs::GetEnum("missing", EWeather::Windy), EWeather::Windy);
  EXPECT_EQ(EncryptedPrefs::GetTimeSpan("missing", TimeSpan(5)), TimeSpan(5));
  EXPECT_EQ(EncryptedPrefs::GetDateTime("missing", DateTime()), DateTime());
  // An absent key is an ordinary case and logs nothing, unlike a damaged value, which must log an
  // error.
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(EncryptedPrefsTest, HandEditedValuesGiveTheDefaultAndAreLogged) {
  EncryptedPrefs::SetInt("score", 250);
  const std::string stored = Raw("score");
  std::string changed = stored;
  // The stored text has 28 characters, so this is index 25, just before the two padding signs.
  // Choosing between A and B makes sure the new character differs from the old one.
  changed[stored.size() - 3] = changed[stored.size() - 3] == 'A' ? 'B' : 'A';
  // Dropping four characters leaves 20 of Base64, which is 15 bytes and less than one cipher
  // block.
  const std::string edits[] = {
      changed,                                       // a character of the cipher text
      stored.substr(0, stored.size() - 4),           // shortened
      "DEF-" + std::string("*") + stored.substr(5),  // not Base64 any more
      "DE",                                          // too short to hold a prefix
      "DEF-",                                        // a prefix and nothing
  };
  for (const std::string& edit : edits) {
    SetRaw("score", edit);
    LogCapture log;
    EXPECT_EQ(EncryptedPrefs::GetInt("score", -1), -1) << edit;
    EXPECT_EQ(EncryptedPrefs::GetBool("score", true), true) << edit;
    EXPECT_EQ(EncryptedPrefs::GetString("score", "d"), "d") << edit;
    EXPECT_EQ(EncryptedPrefs::GetLong("score", 8), 8) << edit;
    // Four reads, each logging at least one error; how many lines a single failure writes is left
    // open.
    EXPECT_GE(log.Count(ELogLevel::Error), 4) << edit;
  }
  // The prefix is not looked at by the typed reads: only what follows it counts.
  SetRaw("score", "ZZZ-" + stored.substr(4));
  // The four characters "ZZZ-" belong to no type, yet the untouched cipher text after them still
  // gives 250.
  EXPECT_EQ(EncryptedPrefs::GetInt("score", -1), 250);
}

TEST_F(EncryptedPrefsTest, TextsThatDoNotParseGiveTheDefault) {
  LogCapture log;
  // These decrypt well and fail only in parsing. The twenty nines lie beyond the largest 64-bit
  // value, 9223372036854775807, and must give the default instead of a wrapped number.
  for (const char* text : {"12abc", "", " ", "99999999999999999999", "1.5"}) {
    EncryptedPrefs::SetString("v", text);
    EXPECT_EQ(EncryptedPrefs::GetLong("v", 77), 77) << text;
    EXPECT_EQ(EncryptedPrefs::GetEnum("v", EWeather::Windy), EWeather::Windy) << text;
    EXPECT_EQ(EncryptedPrefs::GetTimeSpan("v", TimeSpan(3)), TimeSpan(3)) << text;
    EXPECT_EQ(EncryptedPrefs::GetDateTime("v", DateTime()), DateTime()) << text;
  }
  EncryptedPrefs::SetString("v", " -42 ");
  // Spaces around a number are accepted, though a text of nothing but a space was refused above.
  EXPECT_EQ(EncryptedPrefs::GetLong("v", 0), -42);
  // An enumeration reads its names, case and all, and the numbers of its members.
  for (const char* text : {"sunny", "Cloudy", "3"}) {
    EncryptedPrefs::SetString("v", text);
    // "sunny" has the wrong case, "Cloudy" is no member's name, and 3 falls in the gap between
    // Sunny at 0 and Windy at 5.
    EXPECT_EQ(EncryptedPrefs::GetEnum("v", EWeather::Windy), EWeather::Windy) << text;
  }
  EncryptedPrefs::SetString("v", "6");
  EXPECT_EQ(EncryptedPrefs::GetEnum("v", EWeather::Sunny), EWeather::Stormy);
  // A value of the wrong type decrypts to something that does not read as an int.
  EncryptedPrefs::SetString("v", "hello");
  // An int is stored as the Base64 of its four bytes, and the five letters of "hello" are not
  // Base64.
  EXPECT_EQ(EncryptedPrefs::GetInt("v", 11), 11);
  // The capture spans the whole test, so the single error is that of GetInt: a text that merely
  // fails to parse is not logged as one.
  EXPECT_EQ(log.Count(ELogLevel::Error), 1);
}

TEST_F(EncryptedPrefsTest, GetValueTellsTheTypeByThePrefix) {
  EncryptedPrefs::SetLong("long", -9000000000);
  EncryptedPrefs::SetInt("int", 12);
  EncryptedPrefs::SetBool("bool", true);
  EncryptedPrefs::SetFloat("float", 0.25f);
  EncryptedPrefs::SetString("text", "cowboy");
  // Has no known prefix, so GetValue hands it back as it stands.
  SetRaw("foreign", "plain value");
  using V = EncryptedPrefs::Value;
  // A long shares its prefix with strings and so comes back as text; in the same way a bool, two
  // lines on, comes back as the int 1.
  EXPECT_EQ(EncryptedPrefs::GetValue("long"), V(std::string("-9000000000")));
  EXPECT_EQ(EncryptedPrefs::GetValue("int"), V(12));
  EXPECT_EQ(EncryptedPrefs::GetValue("bool"), V(1));
  EXPECT_EQ(EncryptedPrefs::GetValue("float"), V(0.25f));
  EXPECT_EQ(EncryptedPrefs::GetValue("text"), V(std::string("cowboy")));
  EXPECT_EQ(EncryptedPrefs::GetValue("foreign"), V(std::string("plain value")));
  EXPECT_EQ(EncryptedPrefs::GetValue("missing"), V(std::string()));
  // Told by a value the caller holds.
  EXPECT_EQ(EncryptedPrefs::GetValue("int", Raw("int")), V(12));
  // The text passed in decides the result, even though the store holds 12 under this key.
  EXPECT_EQ(EncryptedPrefs::GetValue("int", "something else"), V(std::string("something else")));
}

namespace {

// The play time is written each second of play: once the store holds the entry, writing it again
// (a value of the same length, as a count of seconds mostly is) takes nothing from the heap.
TEST_F(EncryptedPrefsTest, RewritingAValueAllocatesNothing) {
  // These first writes create the entries and may allocate, so they come before the counter is
  // read.
  EncryptedPrefs::SetLong("UserData.PLAY_TIME_KEY", 1000);
  EncryptedPrefs::SetInt("AudioUserData.IS_MUSIC_ON_KEY", 1);
  EncryptedPrefs::SetFloat("Some.FLOAT_KEY", 0.5f);
  const long long before = AllocationCounter::Count();
  // From 1001 to 1099 the count keeps four digits, so each new text is as long as the one it
  // replaces.
  for (std::int64_t t = 1001; t < 1100; ++t) {
    EncryptedPrefs::SetLong("UserData.PLAY_TIME_KEY", t);
    EncryptedPrefs::SetInt("AudioUserData.IS_MUSIC_ON_KEY", static_cast<int>(t & 1));
    EncryptedPrefs::SetFloat("Some.FLOAT_KEY", static_cast<float>(t));
  }
  EXPECT_EQ(AllocationCounter::Count() - before, 0);
  // The last round has t = 1099, which is odd, so the int ends as 1. Checking the values shows
  // that the loop really wrote them.
  EXPECT_EQ(EncryptedPrefs::GetLong("UserData.PLAY_TIME_KEY", 0), 1099);
  EXPECT_EQ(EncryptedPrefs::GetInt("AudioUserData.IS_MUSIC_ON_KEY", 7), 1);
  EXPECT_EQ(EncryptedPrefs::GetFloat("Some.FLOAT_KEY", 0.0f), 1099.0f);
}

}  // namespace
