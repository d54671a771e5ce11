#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/vibrate/VibrateAndroid.h"
#include "tests/framework/vibrate/VibrateFixture.h"
#include "tests/java/JavaTestVm.h"

using namespace framework;
using Calls = std::vector<std::string>;

namespace {

// The manager on the stand-in phone: the device is set up first, then the manager initialises and
// reads it.
class VibrateAndroidTest : public engine::JavaTest {
 protected:
  // The vibrate world ends before the base class tears down the Java side it was started on.
  void TearDown() override {
    vibrate.Stop();
    engine::JavaTest::TearDown();
  }

  // The manager on a device of API level `sdkInt`; the calls of its Init in `init`.
  void StartOn(int sdkInt, bool hasVibrator = true, Calls* init = nullptr) {
    // The reset has to precede the start, because the bridge reads the API level and the
    // vibrator's abilities while it initialises.
    engine::StandInDevice::Reset(sdkInt, hasVibrator);
    vibrate.Start();
    // Taking the calls also empties the record, so what a test takes later holds only the calls it
    // caused itself.
    Calls calls = engine::StandInDevice::TakeCalls();
    if (init) *init = calls;
  }

  VibrateWorld vibrate;
};

}  // namespace

TEST_F(VibrateAndroidTest, InitReadsTheApiLevelAndWhatTheVibratorCanDo) {
  Calls init;
  StartOn(25, true, &init);
  EXPECT_EQ(init, (Calls{"hasVibrator()"})) << "no effects below 26";
  EXPECT_TRUE(VibrateAndroid::HasVibrator());
  EXPECT_FALSE(VibrateAndroid::HasAmplitudeControl());

  StartOn(26, true, &init);
  EXPECT_EQ(init, (Calls{"hasVibrator()", "hasAmplitudeControl()"}));
  EXPECT_TRUE(VibrateAndroid::HasVibrator());
  EXPECT_TRUE(VibrateAndroid::HasAmplitudeControl());
}

// From API 26 on a vibration is first created as an effect with amplitudes and then played. Below
// that only durations are passed and the amplitudes are dropped, so Peek becomes a plain
// vibrate(20). The tests at 25 and 26 cover both sides of the boundary.
TEST_F(VibrateAndroidTest, EachPatternTakesTheCallsOfItsApiLevel) {
  // Waveform times alternate between waiting and vibrating, starting with a wait of 0. TryAgain,
  // [0, 20, 20, 80], is thus 20 ms on, 20 ms off and 80 ms on, with amplitudes paired entry by
  // entry and 0 for the waits. The final -1 means no repeat.
  struct Case {
    int sdkInt;
    EVibrationType type;
    Calls calls;
  };
  const std::vector<Case> cases{
      {26, EVibrationType::Peek, {"createOneShot(20, 40)", "vibrate(OneShot(20, 40))"}},
      {26, EVibrationType::Pop, {"createOneShot(80, 255)", "vibrate(OneShot(80, 255))"}},
      {26,
       EVibrationType::Cancelled,
       {"createWaveform([0, 20, 20, 20, 20, 20], [0, 40, 0, 40, 0, 40], -1)",
        "vibrate(Waveform([0, 20, 20, 20, 20, 20], [0, 40, 0, 40, 0, 40], -1))"}},
      {26,
       EVibrationType::TryAgain,
       {"createWaveform([0, 20, 20, 80], [0, 40, 0, 255], -1)",
        "vibrate(Waveform([0, 20, 20, 80], [0, 40, 0, 255], -1))"}},
      {26,
       EVibrationType::Failed,
       {"createWaveform([0, 80, 80, 80, 80, 80], [0, 255, 0, 255, 0, 255], -1)",
        "vibrate(Waveform([0, 80, 80, 80, 80, 80], [0, 255, 0, 255, 0, 255], -1))"}},
      {25, EVibrationType::Peek, {"vibrate(20)"}},
      {25, EVibrationType::Pop, {"vibrate(80)"}},
      {25, EVibrationType::Cancelled, {"vibrate([0, 20, 20, 20, 20, 20], -1)"}},
      {25, EVibrationType::TryAgain, {"vibrate([0, 20, 20, 80], -1)"}},
      {25, EVibrationType::Failed, {"vibrate([0, 80, 80, 80, 80, 80], -1)"}},
      {33, EVibrationType::Peek, {"createOneShot(20, 40)", "vibrate(OneShot(20, 40))"}},
  };
  for (const Case& c : cases) {
    StartOn(c.sdkInt);
    vibrate.Manager()->Do(c.type, false);
    EXPECT_EQ(engine::StandInDevice::TakeCalls(), c.calls)
        << "API " << c.sdkInt << ", type " << static_cast<int>(c.type);
    EXPECT_EQ(vibrate.Device().Vibrations(), 0) << "the device has a vibrator: no fallback";
  }
}

TEST_F(VibrateAndroidTest, TheBridgesOwnCallsTakeTheDefaultAmplitudeAndPlainWaveforms) {
  StartOn(26);
  // An amplitude of -1 is Android's default amplitude and is passed through unchanged.
  VibrateAndroid::CreateOneShot(30, -1);
  // A repeat index of 0 loops the pattern from its start, so it would run until cancelled.
  VibrateAndroid::CreateWaveform({0, 50}, 0);
  VibrateAndroid::Cancel();
  EXPECT_EQ(engine::StandInDevice::TakeCalls(),
            (Calls{"createOneShot(30, -1)", "vibrate(OneShot(30, -1))", "createWaveform([0, 50], 0)",
                   "vibrate(Waveform([0, 50], 0))", "cancel()"}));
  StartOn(25);
  VibrateAndroid::CreateWaveform({0, 50}, 0);
  EXPECT_EQ(engine::StandInDevice::TakeCalls(), (Calls{"vibrate([0, 50], 0)"}));
}

TEST_F(VibrateAndroidTest, WithoutAVibratorOnlyTheFallbackPlays) {
  StartOn(26, false);
  EXPECT_FALSE(VibrateAndroid::HasVibrator());
  vibrate.Manager()->Do(EVibrationType::Pop, true);
  // The pop asked for with the fallback counts once. The pop without it and the direct bridge
  // calls after it leave the count at 1.
  EXPECT_EQ(vibrate.Device().Vibrations(), 1);
  vibrate.Manager()->Do(EVibrationType::Pop, false);
  VibrateAndroid::CreateOneShot(20, 40);
  VibrateAndroid::Cancel();
  EXPECT_EQ(vibrate.Device().Vibrations(), 1);
  EXPECT_EQ(engine::StandInDevice::TakeCalls(), Calls{}) << "the phone's vibrator was not called";

  // The setting off silences the fallback too.
  vibrate.Manager()->SetOn(false);
  vibrate.Manager()->Do(EVibrationType::Cancelled, true);
  EXPECT_EQ(vibrate.Device().Vibrations(), 1);
}

TEST_F(VibrateAndroidTest, AJavaExceptionIsLoggedAndSkipsOnlyThatVibration) {
  engine::LogCapture log;
  StartOn(26);
  // Only the call that plays is made to fail, so creating the waveform still succeeds and the
  // exception comes at the last step.
  engine::StandInDevice::FailOn("vibrate(", "vibrating needs the VIBRATE permission");
  vibrate.Manager()->Do(EVibrationType::Failed, true);
  EXPECT_EQ(log.Lines(engine::ELogLevel::Error),
            (std::vector<std::string>{"java.lang.SecurityException: vibrating needs the VIBRATE permission"}));
  EXPECT_EQ(vibrate.Device().Vibrations(), 0) << "the device has a vibrator: no fallback";

  // Matches none of the calls made here, which ends the failure. The record is then emptied so
  // that the calls of the failed attempt do not mix with those of the next.
  engine::StandInDevice::FailOn("nothing", "");
  engine::StandInDevice::TakeCalls();
  vibrate.Manager()->Do(EVibrationType::Peek, false);
  EXPECT_EQ(engine::StandInDevice::TakeCalls(), (Calls{"createOneShot(20, 40)", "vibrate(OneShot(20, 40))"}));
}

TEST_F(VibrateAndroidTest, AFailedInitLogsItsErrorAndLeavesTheFlagsNotYetSetFalse) {
  struct Case {
    const char* what;
    void (*breakDevice)();
    std::string error;
    bool hasVibrator;
  };
  // The bridge asks for the vibrator before it asks for amplitude control. A failure at the second
  // question therefore leaves the first flag true, while the two earlier failures leave both
  // false.
  const std::vector<Case> cases{
      {"no activity", [] { engine::StandInDevice::RemoveActivity(); }, "no running activity", false},
      {"no vibrator service", [] { engine::StandInDevice::RemoveVibratorService(); }, "no vibrator service", false},
      {"hasAmplitudeControl throws", [] { engine::StandInDevice::FailOn("hasAmplitudeControl(", "denied"); },
       "java.lang.SecurityException: denied", true},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    // Done by hand instead of through StartOn, because the device has to be broken after its reset
    // and before the manager reads it.
    engine::StandInDevice::Reset(26);
    c.breakDevice();
    vibrate.Start();
    EXPECT_EQ(log.Lines(engine::ELogLevel::Error), (std::vector<std::string>{c.error})) << c.what;
    EXPECT_EQ(VibrateAndroid::HasVibrator(), c.hasVibrator) << c.what;
    EXPECT_FALSE(VibrateAndroid::HasAmplitudeControl()) << c.what;
    vibrate.Manager()->Do(EVibrationType::Pop, true);
    // The fallback follows the flag: once a vibrator has been found, a later failure in Init does
    // not bring the fallback into play.
    EXPECT_EQ(vibrate.Device().Vibrations(), c.hasVibrator ? 0 : 1) << c.what;
  }
}
