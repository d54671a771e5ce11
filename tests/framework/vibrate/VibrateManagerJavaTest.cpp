/*
 * Runs the vibrate manager against the Android vibrator on a simulated phone and compares the Java
 * calls the phone receives. Each start resets the phone to an API level, builds a new world around
 * it and takes away the calls made during initialisation, so what a test reads afterwards comes
 * from its own requests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/vibration/AndroidVibrator.h"
#include "tests/framework/vibrate/VibrateFixture.h"
#include "tests/java/JavaTestVm.h"

using namespace framework;
using Calls = std::vector<std::string>;

namespace {

// The manager on the stand-in phone, with the phone's vibrator as the world's: the device is set up
// first, then the manager initialises and the vibrator reads it.
class VibrateManagerJavaTest : public engine::JavaTest {
 protected:
  void TearDown() override {
    // The world and its Android vibrator go before the base class takes down the Java side.
    vibrate.Stop();
    engine::JavaTest::TearDown();
  }

  // The manager on a device of API level `sdkInt`; the calls of its initialisation in `init`.
  void StartOn(int sdkInt, bool hasVibrator = true, Calls* init = nullptr) {
    // The phone must be configured first, since the vibrator reads it while the manager
    // initialises.
    engine::StandInDevice::Reset(sdkInt, hasVibrator);
    // The fixture gets its own device here, so VibrateWorld::Device() has nothing to return in
    // these tests.
    vibrate.Start(std::make_unique<engine::AndroidVibrator>());
    Calls calls = engine::StandInDevice::TakeCalls();
    if (init) *init = calls;
  }

  VibrateWorld vibrate;
};

}  // namespace

TEST_F(VibrateManagerJavaTest, EachPatternTakesTheCallsOfItsApiLevel) {
  struct Case {
    int sdkInt;
    EVibrationType type;
    Calls calls;
  };
  // API 26 creates an effect with amplitudes and then plays it, which makes two calls; API 25
  // passes only durations, in one call. TryAgain reads as wait 0 ms, vibrate 20 ms at strength 40,
  // pause 20 ms, vibrate 80 ms at 255. The final -1 means no repeat.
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
  };
  for (const Case& c : cases) {
    Calls init;
    // Starting again stops the previous world, so no state passes from one case to the next.
    StartOn(c.sdkInt, true, &init);
    EXPECT_FALSE(init.empty()) << "the device is read as the manager initialises";
    vibrate.Manager()->Do(c.type, true);
    EXPECT_EQ(engine::StandInDevice::TakeCalls(), c.calls)
        << "API " << c.sdkInt << ", type " << static_cast<int>(c.type) << ": the pattern, no fallback";
  }
}

TEST_F(VibrateManagerJavaTest, WithoutAVibratorOrWithTheSettingOffThePhoneIsNotCalled) {
  engine::LogCapture log;
  StartOn(26, false);
  vibrate.Manager()->Do(EVibrationType::Pop, true);
  vibrate.Manager()->Do(EVibrationType::Pop, false);
  EXPECT_EQ(engine::StandInDevice::TakeCalls(), Calls{}) << "the default vibration needs a vibrator too";

  // The phone has a vibrator this time, so only the setting can explain the silence.
  StartOn(26);
  vibrate.Manager()->SetOn(false);
  vibrate.Manager()->Do(EVibrationType::Cancelled, true);
  EXPECT_EQ(engine::StandInDevice::TakeCalls(), Calls{});
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 0);
}
