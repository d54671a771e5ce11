/*
 * Checks the conversion of Unix seconds to dates and the current timestamp.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "framework/general/HelperDateTime.h"

using namespace std::chrono;
using framework::HelperDateTime;

namespace {

TEST(HelperDateTimeTest, UnixTimeFromAndToDates) {
  EXPECT_EQ(HelperDateTime::UnixBase(), sys_days{1970y / January / 1});
  EXPECT_EQ(HelperDateTime::ToUnixDateTime(0), HelperDateTime::UnixBase());
  EXPECT_EQ(HelperDateTime::ToUnixDateTime(1'700'000'000), sys_days{2023y / November / 14} + 22h + 13min + 20s);
  // Negative seconds count back from 1970: 86400 of them are exactly one day.
  EXPECT_EQ(HelperDateTime::ToUnixDateTime(-86'400), sys_days{1969y / December / 31});

  // The clock is read on both sides of the call, so the stamp can be checked without knowing the
  // time, fractions included.
  const double before = duration<double>(system_clock::now().time_since_epoch()).count();
  const double stamp = HelperDateTime::GetUnixTimestamp();
  const double after = duration<double>(system_clock::now().time_since_epoch()).count();
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
}

}  // namespace
