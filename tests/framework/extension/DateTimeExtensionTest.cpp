/*
 * Checks the next midnight and the time left until it, for UTC and for local time points. The
 * dates cover a leap day, a year's end and days before 1970.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "framework/extension/DateTimeExtension.h"

using namespace std::chrono;
using framework::DateTimeExtension;

namespace {

TEST(DateTimeExtensionTest, TomorrowIsTheNextMidnightOfTheSameKind) {
  const sys_seconds utc = sys_days{2024y / February / 28} + 23h + 59min + 59s;
  const sys_days utcTomorrow = sys_days{2024y / February / 29};
  EXPECT_EQ(DateTimeExtension::Tomorrow(utc), utcTomorrow);
  EXPECT_EQ(DateTimeExtension::Tomorrow(sys_days{2023y / December / 31} + 12h), sys_days{2024y / January / 1});
  // This time is -86399 seconds. Rounding towards zero would put it on 1 January and answer 2
  // January; rounding down finds 31 December.
  EXPECT_EQ(DateTimeExtension::Tomorrow(sys_days{1969y / December / 31} + 1s), sys_days{1970y / January / 1});

  const local_seconds local = local_days{2024y / February / 28} + 23h + 59min + 59s;
  // A local time must give a local result, so that the two kinds cannot be mixed unnoticed.
  static_assert(std::is_same_v<decltype(DateTimeExtension::Tomorrow(local))::clock, local_t>);
  EXPECT_EQ(DateTimeExtension::Tomorrow(local), local_days{2024y / February / 29});
}

TEST(DateTimeExtensionTest, TimeToTomorrowIsAboveZeroAndAtMostOneDay) {
  struct Case {
    seconds timeOfDay;
    seconds expected;
  };
  // Midnight itself counts towards the next one, so 0s gives 24h and never zero.
  const Case cases[] = {
      {23h, 1h},
      {0s, 24h},
      {23h + 59min + 59s, 1s},
      {12h + 30min, 11h + 30min},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeExtension::TimeToTomorrow(sys_days{2024y / March / 10} + c.timeOfDay), c.expected);
    EXPECT_EQ(DateTimeExtension::TimeToTomorrow(local_days{2024y / March / 10} + c.timeOfDay), c.expected);
    EXPECT_EQ(DateTimeExtension::TimeToTomorrow(sys_days{1960y / July / 4} + c.timeOfDay), c.expected);
  }
  // Input finer than a second keeps its fraction: 1s - 250ms = 750ms.
  const auto fine = sys_days{2024y / March / 10} + 23h + 59min + 59s + 250ms;
  EXPECT_EQ(DateTimeExtension::TimeToTomorrow(fine), 750ms);
}

}  // namespace
