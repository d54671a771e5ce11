/*
 * Checks the vibrate manager where no Java is present, so that only the fallback can be observed.
 * Requests go through the manager to the scripted vibrator, while the on/off setting lives in the
 * user data module, which stores it encrypted and announces changes. The fixture starts a new
 * world with an empty store for each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "framework/prefs/EncryptedPrefs.h"
#include "framework/userdata/UserDataManager.h"
#include "framework/vibrate/VibrateAndroid.h"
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

constexpr EVibrationType ALL_TYPES[] = {EVibrationType::Peek, EVibrationType::Pop, EVibrationType::Cancelled,
                                        EVibrationType::TryAgain, EVibrationType::Failed};

}  // namespace

TEST_F(VibrateManagerTest, WithoutJavaThePhonesFlagsStayFalseAndOnlyTheFallbackPlays) {
  EXPECT_FALSE(VibrateAndroid::HasVibrator());
  EXPECT_FALSE(VibrateAndroid::HasAmplitudeControl());
  // Without the fallback allowed, all five types pass silently; the same five with it give one
  // vibration each.
  for (EVibrationType type : ALL_TYPES) vibrate.Manager()->Do(type, false);
  EXPECT_EQ(vibrate.Device().Vibrations(), 0);
  for (EVibrationType type : ALL_TYPES) vibrate.Manager()->Do(type, true);
  EXPECT_EQ(vibrate.Device().Vibrations(), 5) << "one default vibration per call";
  // The bridge's calls do nothing before a successful Init.
  VibrateAndroid::CreateOneShot(20, 40);
  VibrateAndroid::Cancel();
}

TEST_F(VibrateManagerTest, WithTheSettingOffNothingPlaysNotEvenTheFallback) {
  engine::LogCapture log;
  vibrate.Manager()->SetOn(false);
  EXPECT_FALSE(vibrate.Manager()->IsOn());
  vibrate.Manager()->Do(EVibrationType::Cancelled, true);
  EXPECT_EQ(vibrate.Device().Vibrations(), 0);
  vibrate.Manager()->SetOn(true);
  vibrate.Manager()->Do(EVibrationType::Cancelled, true);
  EXPECT_EQ(vibrate.Device().Vibrations(), 1);
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 0);
}

TEST_F(VibrateManagerTest, TheSettingIsTheDataModulesWrittenAtOnceAndAnnouncedOnlyWhenItChanges) {
  VibrateUserData* data = UserDataManager::Instance()->GetData<VibrateUserData>();
  ASSERT_NE(data, nullptr);
  std::vector<bool> heard;
  data->OnChanged.Add([&](bool on) { heard.push_back(on); });
  EXPECT_TRUE(vibrate.Manager()->IsOn()) << "on by default";
  // The setting is already on by default, so this is no change.
  vibrate.Manager()->SetOn(true);
  // The key itself is stored encrypted, so it must be encrypted to be looked up. Asking for its
  // presence matters, since reading the value would return the default and hide a missing entry.
  EXPECT_FALSE(engine::Prefs::HasKey(EncryptedPrefs::EncryptKey(VibrateUserData::IS_ON_KEY)))
      << "an equal value writes nothing";
  vibrate.Manager()->SetOn(false);
  vibrate.Manager()->SetOn(false);
  // Three calls were made, but only the first switch to off changed anything.
  EXPECT_EQ(heard, (std::vector<bool>{false}));
  EXPECT_FALSE(data->IsOn());
  // The default given is true, so false can only come from a stored entry.
  EXPECT_FALSE(EncryptedPrefs::GetBool(VibrateUserData::IS_ON_KEY, true));
}
