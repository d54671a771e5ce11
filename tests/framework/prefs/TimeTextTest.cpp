/*
 * Checks how TimeSpan and DateTime turn ticks and calendar parts into text and back, mostly as
 * tables that pair a value with its exact string or with a refusal. A tick is the seventh decimal
 * place of a second, so the whole range can be compared without rounding. Refused input comes back
 * as an empty optional. The tests that use local time run in a fixture that replaces the process's
 * TZ variable and puts it back afterwards; the others keep to UTC and unspecified times, so the
 * machine's own zone does not affect them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "framework/prefs/DateTime.h"
#include "framework/prefs/TimeSpan.h"

using framework::DateTime;
using framework::EDateTimeKind;
using framework::TimeSpan;

namespace {

// A fixed time zone for the duration of a test: Central European, +01:00, +02:00 in summer.
class CentralEuropeanTime : public ::testing::Test {
 protected:
  // POSIX counts offsets westward, so CET-1 means one hour ahead of UTC. Summer time runs from the
  // last Sunday of March (M3.5.0) to the last Sunday of October at 03:00 (M10.5.0/3).
  void SetUp() override {
    // Copied into a string because the setenv call below may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv("TZ")) _old = old;
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
  }
  // The C library keeps the zone it last read, so tzset has to run again after TZ is put back, or
  // later tests would still see Central European time.
  void TearDown() override {
    if (_old)
      ::setenv("TZ", _old->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  // Empty when TZ was not set at all, which is restored by removing it: an empty TZ is not the
  // same as none.
  std::optional<std::string> _old;
};

constexpr std::int64_t S = TimeSpan::TICKS_PER_SECOND;

}  // namespace

TEST(TimeSpan, ConstantFormAndBack) {
  struct Case {
    std::int64_t ticks;
    const char* text;
  };
  // Days and fraction are left out when zero, and a fraction is written with all seven digits. The
  // smallest value lies one tick further from zero than the largest (…5808 against …5807), so its
  // magnitude does not fit in a positive tick count.
  const Case cases[] = {
      {0, "00:00:00"},
      {1, "00:00:00.0000001"},
      {S + S / 2, "00:00:01.5000000"},
      {TimeSpan::FromParts(1, 2, 3, 4)->Ticks(), "1.02:03:04"},
      {-TimeSpan::FromParts(1, 2, 3, 4, S / 2)->Ticks(), "-1.02:03:04.5000000"},
      {TimeSpan::TICKS_PER_DAY - 1, "23:59:59.9999999"},
      {-S, "-00:00:01"},
      {TimeSpan::MaxValue().Ticks(), "10675199.02:48:05.4775807"},
      {TimeSpan::MinValue().Ticks(), "-10675199.02:48:05.4775808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeSpan(c.ticks).ToString(), c.text);
    // The same row is read backwards, so a form that prints well but parses to other ticks fails
    // too.
    EXPECT_EQ(TimeSpan::Parse(c.text), TimeSpan(c.ticks)) << c.text;
  }
}

TEST(TimeSpan, ParsesTheUsualFormsAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> ticks;
  };
  const std::int64_t H = TimeSpan::TICKS_PER_HOUR;
  const std::int64_t M = TimeSpan::TICKS_PER_MINUTE;
  const std::int64_t D = TimeSpan::TICKS_PER_DAY;
  // A lone number is days and two fields are hours and minutes; days come before a dot or as the
  // first of four colon fields. A fraction is read by decimal place, so .1 is S / 10 ticks, not
  // one tick. Fields out of range are refused, not carried over: 24:00:00 does not become one day.
  // The last digit of 10675199.02:48:05.4775808 is one tick past the maximum.
  const Case cases[] = {
      {" 3 ", 3 * D},
      {"02:03", 2 * H + 3 * M},
      {"1:2:3", H + 2 * M + 3 * S},
      {"1.02:03", D + 2 * H + 3 * M},
      {"1:02:03:04.5", D + 2 * H + 3 * M + 4 * S + S / 2},
      {"00:00:00.1", S / 10},
      {"-0:0:1", -S},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"24:00:00", std::nullopt},
      {"00:60:00", std::nullopt},
      {"00:00:60", std::nullopt},
      {"00:00:00.12345678", std::nullopt},
      {"00:00:00.", std::nullopt},
      {"10675199.02:48:05.4775808", std::nullopt},
      {"1.02", std::nullopt},
      {"1:2:3:4:5", std::nullopt},
      {"1.2:03:04:05", std::nullopt},
      {"+1", std::nullopt},
      {"soon", std::nullopt},
      {"100:00", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<TimeSpan> parsed = TimeSpan::Parse(c.text);
    // Rows without ticks expect a refusal and need their own branch, since an empty optional must
    // not be dereferenced.
    if (c.ticks)
      EXPECT_EQ(parsed, TimeSpan(*c.ticks)) << c.text;
    else
      EXPECT_EQ(parsed, std::nullopt) << c.text;
  }
}

TEST(DateTime, PartsAndCalendar) {
  DateTime d = *DateTime::FromParts(2024, 2, 29, 13, 45, 30, EDateTimeKind::Utc, 1234567);
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Hour(), 13);
  EXPECT_EQ(d.Minute(), 45);
  EXPECT_EQ(d.Second(), 30);
  // 1234567 ticks are 123.4567 milliseconds; the rest is cut off.
  EXPECT_EQ(d.Millisecond(), 123);
  EXPECT_EQ(DateTime::FromParts(1970, 1, 1, 0, 0, 0)->Ticks(), DateTime::UNIX_EPOCH_TICKS);
  // S - 1 is the last tick of the second, which makes this the largest value; one tick more is
  // refused below.
  EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59, EDateTimeKind::Unspecified, S - 1)->Ticks(),
            DateTime::MAX_TICKS);
  // 2023 is not a leap year. Impossible dates give an empty result and do not roll over to 1
  // March.
  EXPECT_EQ(DateTime::FromParts(2023, 2, 29, 0, 0, 0), std::nullopt);
  EXPECT_EQ(DateTime::FromParts(2024, 13, 1, 0, 0, 0), std::nullopt);
  EXPECT_EQ(DateTime::FromParts(2024, 1, 0, 0, 0, 0), std::nullopt);
  EXPECT_EQ(DateTime::FromParts(0, 1, 1, 0, 0, 0), std::nullopt);
  EXPECT_EQ(DateTime::FromTicks(DateTime::MAX_TICKS + 1), std::nullopt);
}

TEST(DateTime, RoundTripFormOfEachKind) {
  struct Case {
    DateTime value;
    const char* text;
  };
  // The ending carries the kind: Z for UTC, nothing for unspecified. Local times are tested under
  // the fixed zone, as their ending depends on it.
  const Case cases[] = {
      {*DateTime::FromParts(2024, 2, 29, 13, 45, 30, EDateTimeKind::Utc, 1234567), "2024-02-29T13:45:30.1234567Z"},
      {*DateTime::FromParts(2024, 2, 29, 13, 45, 30, EDateTimeKind::Unspecified), "2024-02-29T13:45:30.0000000"},
      {DateTime(), "0001-01-01T00:00:00.0000000"},
      {*DateTime::FromTicks(DateTime::MAX_TICKS, EDateTimeKind::Utc), "9999-12-31T23:59:59.9999999Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.ToRoundTripString(), c.text);
    std::optional<DateTime> back = DateTime::ParseRoundTrip(c.text);
    // Stops here on a failed parse, before the empty result is dereferenced.
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(back->Ticks(), c.value.Ticks());
    EXPECT_EQ(back->Kind(), c.value.Kind());
  }
}

TEST(DateTime, ParsesOnlyTheExactForm) {
  // Nearly every row is one detail away from a valid text: 30 February, six decimals, a space for
  // the T, hour 24, a small z, a trailing space, an offset too large or without its colon, year 0,
  // a one-digit month.
  for (const char* text :
       {"2024-02-30T00:00:00.0000000Z", "2024-02-29T13:45:30.123456Z", "2024-02-29 13:45:30.1234567Z",
        "2024-02-29T24:00:00.0000000", "2024-02-29T13:45:30.1234567z", "2024-02-29T13:45:30.1234567Z ",
        "2024-02-29T13:45:30.1234567+15:00", "2024-02-29T13:45:30.1234567+0100", "0000-01-01T00:00:00.0000000",
        "2024-2-29T13:45:30.1234567Z", "", "yesterday"})
    EXPECT_EQ(DateTime::ParseRoundTrip(text), std::nullopt) << text;
}

TEST_F(CentralEuropeanTime, LocalTimeCarriesTheZoneOffset) {
  DateTime winter = *DateTime::FromParts(2024, 1, 15, 12, 0, 0, EDateTimeKind::Local);
  DateTime summer = *DateTime::FromParts(2024, 7, 15, 12, 0, 0, EDateTimeKind::Local, 5);
  EXPECT_EQ(winter.ToRoundTripString(), "2024-01-15T12:00:00.0000000+01:00");
  EXPECT_EQ(summer.ToRoundTripString(), "2024-07-15T12:00:00.0000005+02:00");
  EXPECT_EQ(DateTime::ParseRoundTrip(summer.ToRoundTripString()), summer);
  // Another zone's offset names an instant, which is then seen as local time here.
  EXPECT_EQ(DateTime::ParseRoundTrip("2024-07-15T12:00:00.0000000+05:00"),
            DateTime::FromParts(2024, 7, 15, 9, 0, 0, EDateTimeKind::Local));
  // 12:00 at -03:30 is 15:30 UTC, which is 17:30 here in summer. The minus sign covers the minutes
  // as well as the hours.
  EXPECT_EQ(DateTime::ParseRoundTrip("2024-07-15T12:00:00.0000000-03:30"),
            DateTime::FromParts(2024, 7, 15, 17, 30, 0, EDateTimeKind::Local));
}

TEST_F(CentralEuropeanTime, ConversionsBetweenUtcAndLocal) {
  DateTime utc = *DateTime::FromParts(2024, 7, 15, 10, 0, 0, EDateTimeKind::Utc);
  DateTime local = utc.ToLocalTime();
  EXPECT_EQ(local, DateTime::FromParts(2024, 7, 15, 12, 0, 0, EDateTimeKind::Local));
  EXPECT_EQ(local.ToUniversalTime(), utc);
  // A time already of the wanted kind comes back unchanged, so converting twice does not shift it
  // twice.
  EXPECT_EQ(local.ToLocalTime(), local);
  EXPECT_EQ(utc.ToUniversalTime(), utc);
  // An unspecified time counts as local on the way to UTC, and as UTC on the way to local time.
  DateTime unspecified = *DateTime::FromParts(2024, 1, 15, 12, 0, 0);
  // In January the offset is one hour, so the same 12:00 becomes 11:00 in one direction and 13:00
  // in the other.
  EXPECT_EQ(unspecified.ToUniversalTime(), DateTime::FromParts(2024, 1, 15, 11, 0, 0, EDateTimeKind::Utc));
  EXPECT_EQ(unspecified.ToLocalTime(), DateTime::FromParts(2024, 1, 15, 13, 0, 0, EDateTimeKind::Local));
  // The real clock gives no fixed value to compare, so just the kind is checked.
  EXPECT_EQ(DateTime::UtcNow().Kind(), EDateTimeKind::Utc);
  EXPECT_EQ(DateTime::Now().Kind(), EDateTimeKind::Local);
}
