#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/vibration/AndroidVibrator.h"
#include "tests/java/JavaTestVm.h"

using namespace engine;
using Calls = std::vector<std::string>;

namespace {
using AndroidVibratorTest = JavaTest;
}  // namespace

TEST_F(AndroidVibratorTest, TheDefaultVibrationIsTheServicesTimedVibration) {
  AndroidVibrator vibrator;
  EXPECT_TRUE(vibrator.HasVibrator());
  EXPECT_TRUE(vibrator.Vibrate());
  EXPECT_TRUE(vibrator.Vibrate());
  EXPECT_EQ(StandInDevice::TakeCalls(), (Calls{"hasVibrator()", "vibrate(500)", "vibrate(500)"}))
      << "the service is asked once";
}

TEST_F(AndroidVibratorTest, WithoutAVibratorNothingIsPlayedAndFailuresAreLogged) {
  LogCapture log;
  StandInDevice::Reset(26, false);
  AndroidVibrator without;
  EXPECT_FALSE(without.Vibrate());
  EXPECT_EQ(StandInDevice::TakeCalls(), (Calls{"hasVibrator()"}));
  EXPECT_EQ(log.Count(ELogLevel::Error), 0);

  StandInDevice::RemoveVibratorService();
  AndroidVibrator noService;
  EXPECT_FALSE(noService.HasVibrator());
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "the activity has no vibrator service"));

  StandInDevice::Reset(26);
  StandInDevice::FailOn("vibrate(", "no permission");
  AndroidVibrator refused;
  EXPECT_FALSE(refused.Vibrate());
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "java.lang.SecurityException: no permission"));
}
