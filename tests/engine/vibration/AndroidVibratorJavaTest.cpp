#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/vibration/AndroidVibrator.h"
#include "tests/java/JavaTestVm.h"

using namespace engine;
using Calls = std::vector<std::string>;

namespace {

using AndroidVibratorTest = JavaTest;

// Milliseconds, alternately off and on and starting with off: 0 off, 20 on, 20 off, 80 on.
// AMPLITUDES runs in step with it, so the 20 ms pulse has strength 40 and the 80 ms one 255.
constexpr std::array<std::int64_t, 4> TIMINGS{0, 20, 20, 80};
constexpr std::array<std::int32_t, 4> AMPLITUDES{0, 40, 0, 255};

// The vibrator of a device of API level `sdkInt`; the calls of its reading in `read`.
AndroidVibrator On(int sdkInt, Calls* read = nullptr) {
  // The reset comes first because the constructor reads the device. Taking the calls here, even
  // when nobody asked for them, leaves the record empty for the caller's vibrations.
  StandInDevice::Reset(sdkInt);
  AndroidVibrator vibrator;
  Calls calls = StandInDevice::TakeCalls();
  if (read) *read = calls;
  return vibrator;
}

}  // namespace

TEST_F(AndroidVibratorTest, TheDeviceIsReadOnceWithTheCallsOfItsApiLevel) {
  Calls read;
  AndroidVibrator old = On(25, &read);
  EXPECT_EQ(read, (Calls{"hasVibrator()"})) << "no effects below 26";
  EXPECT_TRUE(old.HasVibrator());
  EXPECT_FALSE(old.HasAmplitudeControl());

  // On assigns to `read` and does not append, so the old device's call is gone from this
  // comparison.
  AndroidVibrator modern = On(26, &read);
  EXPECT_EQ(read, (Calls{"hasVibrator()", "hasAmplitudeControl()"}));
  EXPECT_TRUE(modern.HasVibrator());
  EXPECT_TRUE(modern.HasAmplitudeControl());
  EXPECT_TRUE(modern.HasVibrator());
  EXPECT_EQ(StandInDevice::TakeCalls(), Calls{}) << "the answers are kept";

  // Level 26 alone does not give amplitude control: the device's own answer, here no, decides.
  StandInDevice::Reset(26, true, false);
  EXPECT_FALSE(AndroidVibrator().HasAmplitudeControl());
}

TEST_F(AndroidVibratorTest, EachVibrationTakesTheCallsOfItsApiLevel) {
  struct Case {
    const char* what;
    std::function<bool(AndroidVibrator&)> play;
    Calls modern;  // from API level 26
    Calls legacy;  // below it: durations only
  };
  // From level 26 a pulse or waveform takes two Java calls, one that creates the effect and one
  // that plays it. Below that only durations are passed and the amplitudes are dropped. An
  // amplitude left out reaches Java as -1. The last argument of a waveform is the segment to
  // repeat from, with -1 for no repeat.
  const std::vector<Case> cases{
      {"one-shot",
       [](AndroidVibrator& v) { return v.PlayOneShot(20, 40); },
       {"createOneShot(20, 40)", "vibrate(OneShot(20, 40))"},
       {"vibrate(20)"}},
      {"one-shot at the default amplitude",
       [](AndroidVibrator& v) { return v.PlayOneShot(30); },
       {"createOneShot(30, -1)", "vibrate(OneShot(30, -1))"},
       {"vibrate(30)"}},
      {"waveform with amplitudes",
       [](AndroidVibrator& v) { return v.PlayWaveform(TIMINGS, AMPLITUDES, -1); },
       {"createWaveform([0, 20, 20, 80], [0, 40, 0, 255], -1)",
        "vibrate(Waveform([0, 20, 20, 80], [0, 40, 0, 255], -1))"},
       {"vibrate([0, 20, 20, 80], -1)"}},
      {"plain waveform, repeating",
       [](AndroidVibrator& v) { return v.PlayWaveform(TIMINGS, {}, 1); },
       {"createWaveform([0, 20, 20, 80], 1)", "vibrate(Waveform([0, 20, 20, 80], 1))"},
       {"vibrate([0, 20, 20, 80], 1)"}},
      {"the default vibration", [](AndroidVibrator& v) { return v.Vibrate(); }, {"vibrate(500)"}, {"vibrate(500)"}},
      {"cancel",
       [](AndroidVibrator& v) {
         // Cancel has no result, so true is returned for it to satisfy the check shared by all
         // cases.
         v.Cancel();
         return true;
       },
       {"cancel()"},
       {"cancel()"}},
  };
  for (const Case& c : cases) {
    // 26 is the first level with effects, 25 the last without, and 33 shows that later levels
    // behave like 26.
    for (int sdkInt : {26, 33, 25}) {
      AndroidVibrator vibrator = On(sdkInt);
      EXPECT_TRUE(c.play(vibrator)) << c.what << ", API " << sdkInt;
      EXPECT_EQ(StandInDevice::TakeCalls(), sdkInt >= 26 ? c.modern : c.legacy) << c.what << ", API " << sdkInt;
    }
  }
}

TEST_F(AndroidVibratorTest, WithoutAVibratorNothingIsCalled) {
  LogCapture log;
  StandInDevice::Reset(26, false);
  AndroidVibrator without;
  EXPECT_EQ(StandInDevice::TakeCalls(), (Calls{"hasVibrator()", "hasAmplitudeControl()"}));
  EXPECT_FALSE(without.HasVibrator());
  EXPECT_FALSE(without.Vibrate());
  EXPECT_FALSE(without.PlayOneShot(20, 40));
  EXPECT_FALSE(without.PlayWaveform(TIMINGS, AMPLITUDES, -1));
  // Cancel cannot report a refusal, so the empty record below is what shows it made no Java call.
  without.Cancel();
  EXPECT_EQ(StandInDevice::TakeCalls(), Calls{});
  // A device without a vibrator is an ordinary state and no failure, so nothing is logged as an
  // error.
  EXPECT_EQ(log.Count(ELogLevel::Error), 0);
}

TEST_F(AndroidVibratorTest, AFailedReadingLogsItsErrorAndLeavesWhatWasNotReadFalseForGood) {
  struct Case {
    const char* what;
    // Runs between Reset and the constructor, so that the reading meets the broken device.
    std::function<void()> breakDevice;
    std::string error;
    bool hasVibrator;
  };
  const std::vector<Case> cases{
      {"no activity", [] { StandInDevice::RemoveActivity(); }, "no running activity", false},
      {"no vibrator service", [] { StandInDevice::RemoveVibratorService(); }, "no vibrator service", false},
      {"hasAmplitudeControl throws", [] { StandInDevice::FailOn("hasAmplitudeControl(", "denied"); },
       "java.lang.SecurityException: denied", true},
  };
  for (const Case& c : cases) {
    LogCapture log;
    StandInDevice::Reset(26);
    c.breakDevice();
    AndroidVibrator vibrator;
    const std::vector<std::string> errors = log.Lines(ELogLevel::Error);
    // An assertion and not an expectation, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << c.what;
    // rfind from position 0 tests for a prefix, so the message may go on after the expected text.
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.what << ": " << errors[0];
    EXPECT_EQ(vibrator.HasVibrator(), c.hasVibrator) << c.what;
    EXPECT_FALSE(vibrator.HasAmplitudeControl()) << c.what;

    StandInDevice::TakeCalls();
    // When hasAmplitudeControl throws, hasVibrator() has already been answered, so that yes is
    // kept and pulses still play. In the other two cases nothing was read and every pulse is
    // refused.
    const Calls played = c.hasVibrator ? Calls{"createOneShot(20, 40)", "vibrate(OneShot(20, 40))"} : Calls{};
    EXPECT_EQ(vibrator.PlayOneShot(20, 40), c.hasVibrator) << c.what;
    EXPECT_EQ(StandInDevice::TakeCalls(), played) << c.what << ": nothing is read again";
  }
}

TEST_F(AndroidVibratorTest, AJavaExceptionIsLoggedAndLosesOnlyThatVibration) {
  LogCapture log;
  AndroidVibrator vibrator = On(26);
  StandInDevice::FailOn("vibrate(", "vibrating needs the VIBRATE permission");
  EXPECT_FALSE(vibrator.PlayWaveform(TIMINGS, AMPLITUDES, -1));
  EXPECT_FALSE(vibrator.Vibrate());
  EXPECT_EQ(log.Lines(ELogLevel::Error),
            (std::vector<std::string>(2, "java.lang.SecurityException: vibrating needs the VIBRATE permission")));

  log.Clear();
  // vibrate( is still set to fail, yet the error is of another type: an amplitude of 0 is turned
  // down while the effect is being created, before it could be played.
  EXPECT_FALSE(vibrator.PlayOneShot(20, 0)) << "the phone refuses a pulse of no strength";
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "java.lang.IllegalArgumentException"));

  // Replaces the failure with a pattern that matches no call made here, so the device works again.
  // The same vibrator then plays, which shows that earlier exceptions did not switch it off.
  StandInDevice::FailOn("nothing", "");
  StandInDevice::TakeCalls();
  EXPECT_TRUE(vibrator.PlayOneShot(20, 40));
  EXPECT_EQ(StandInDevice::TakeCalls(), (Calls{"createOneShot(20, 40)", "vibrate(OneShot(20, 40))"}));
}
