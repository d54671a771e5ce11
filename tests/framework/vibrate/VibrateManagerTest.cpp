/*
 * Tests the vibrate manager with the scripted vibrator, which records each request as text. One
 * test covers the pattern of every vibration type and the fallback, the other the on/off setting,
 * which lives in the user data module and is stored through the encrypted preferences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "framework/prefs/EncryptedPrefs.h"
#include "framework/userdata/UserDataManager.h"
#include "framework/vibrate/VibrateUserData.h"
#include "tests/framework/vibrate/VibrateFixture.h"

using namespace framework;

namespace {

class VibrateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { vibrate.Start(); }
  void TearDown() override { vibrate.Stop(); }

  VibrateWorld vibrate;
};

// The order matters: the expected patterns are listed in the same order and compared as one
// sequence.
constexpr EVibrationType ALL_TYPES[] = {EVibrationType::Peek, EVibrationType::Pop, EVibrationType::Cancelled,
                                        EVibrationType::TryAgain, EVibrationType::Failed};

}  // namespace

TEST_F(VibrateManagerTest, EachTypePlaysItsPatternOnTheDeviceAndTheFallbackOnlyWithoutAVibrator) {
  const std::vector<std::string> patterns{
      "OneShot(20, 40)",
      "OneShot(80, 255)",
      "Waveform([0, 20, 20, 20, 20, 20], [0, 40, 0, 40, 0, 40], -1)",
      "Waveform([0, 20, 20, 80], [0, 40, 0, 255], -1)",
      "Waveform([0, 80, 80, 80, 80, 80], [0, 255, 0, 255, 0, 255], -1)",
  };
  // With a vibrator present the fallback flag must make no difference, so both values expect the
  // same five patterns.
  for (bool fallback : {false, true}) {
    for (EVibrationType type : ALL_TYPES) vibrate.Manager()->Do(type, fallback);
    EXPECT_EQ(vibrate.Device().TakeCalls(), patterns) << "fallback " << fallback;
  }
  EXPECT_EQ(vibrate.Device().Vibrations(), 0) << "the device has a vibrator: no default vibration";

  // Without a vibrator the flag decides: false gives no request at all, true gives one default
  // vibration for each of the five types.
  vibrate.Device().SetHasVibrator(false);
  for (EVibrationType type : ALL_TYPES) vibrate.Manager()->Do(type, false);
  EXPECT_EQ(vibrate.Device().TakeCalls(), std::vector<std::string>{});
  for (EVibrationType type : ALL_TYPES) vibrate.Manager()->Do(type, true);
  EXPECT_EQ(vibrate.Device().TakeCalls(), std::vector<std::string>(5, "Vibrate()"))
      << "one default vibration asked for per call";
}

TEST_F(VibrateManagerTest, TheSettingIsTheDataModulesWrittenAtOnceAndAnnouncedOnlyWhenItChanges) {
  VibrateUserData* data = UserDataManager::Instance()->GetData<VibrateUserData>();
  ASSERT_NE(data, nullptr);
  std::vector<bool> heard;
  // Subscribed before the first SetOn, so an announcement for the unchanged value would be
  // recorded too.
  data->OnChanged.Add([&](bool on) { heard.push_back(on); });
  EXPECT_TRUE(vibrate.Manager()->IsOn()) << "on by default";
  vibrate.Manager()->SetOn(true);
  // Entries are stored under the encrypted form of their key, so looking up the plain key would
  // find nothing and prove nothing.
  EXPECT_FALSE(engine::Prefs::HasKey(EncryptedPrefs::EncryptKey(VibrateUserData::IS_ON_KEY)))
      << "an equal value writes nothing";
  vibrate.Manager()->SetOn(false);
  // Repeated on purpose: `heard` must still hold a single entry.
  vibrate.Manager()->SetOn(false);
  EXPECT_EQ(heard, (std::vector<bool>{false}));
  EXPECT_FALSE(data->IsOn());
  // The default passed is true, so false can only come from a stored value.
  EXPECT_FALSE(EncryptedPrefs::GetBool(VibrateUserData::IS_ON_KEY, true));
}
