// The settings on the home screen, through touches: the gear's fan of icon buttons, the settings
// panel's switches, and the settings kept across a restart, heard on the loopback mixer.
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioUserData.h"
#include "framework/canvas/SettingGroup.h"
#include "framework/userdata/UserDataManager.h"
#include "framework/vibrate/VibrateUserData.h"
#include "tests/framework/popup/ScreensFixture.h"

namespace {

using framework::AudioUserData;
using framework::UserDataManager;
using framework::VibrateUserData;

constexpr const char* GEAR = "SafeArea/HomePanel/Settings/Gear/Face";
constexpr const char* FAN = "SafeArea/HomePanel/Settings/Fan/";
constexpr const char* PANEL = "SafeArea/HomePanel/SettingsPanel";
constexpr const char* ROWS = "SafeArea/HomePanel/SettingsPanel/Panel/Face/";

std::shared_ptr<engine::AudioClip> Tone(double seconds) {
  constexpr int RATE = 44100;
  std::vector<float> s(static_cast<std::size_t>(seconds * RATE));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 480.0 * static_cast<double>(i) / RATE));
  return engine::AudioClip::Create("music", 1, RATE, std::move(s));
}

// The screens with an audio manager playing a long tone as its music, mixed on the loopback device.
class SettingsPanelTest : public testing_screens::ScreensTest {
 protected:
  void TearDown() override {
    world.reset();
    engine::Audio::Shutdown();
    ScreensTest::TearDown();
  }
  void BeforeScreens() override {
    engine::Audio::Shutdown();
    engine::AudioSettings s;
    s.mode = engine::EAudioMode::Loopback;
    s.capture = true;
    ASSERT_TRUE(engine::Audio::Start(s));
    auto* o = engine::SceneObject::Create("AudioManager");
    o->SetActive(false);
    o->AddComponent<framework::AudioManager>()->_musicClips = {musicClip};
    o->SetActive(true);
  }
  // RMS of the last frame's sound.
  static double Level() {
    const std::vector<float>& out = engine::Audio::Loopback()->Captured();
    const std::size_t n = 2 * 735;
    if (out.size() < n) return 0.0;
    double sum = 0.0;
    for (std::size_t i = out.size() - n; i < out.size(); ++i) sum += static_cast<double>(out[i]) * out[i];
    return std::sqrt(sum / static_cast<double>(n));
  }
  static AudioUserData& Audio() { return *UserDataManager::Instance()->GetData<AudioUserData>(); }
  static VibrateUserData& Vibration() { return *UserDataManager::Instance()->GetData<VibrateUserData>(); }
  static std::string IconOf(const char* button) {
    return At(std::string(FAN) + button + "/Icon")->GetComponent<engine::Image>()->GetSprite().Path();
  }
  static bool SwitchOf(const char* row) {
    return At(std::string(ROWS) + row + "/Switch")->GetComponent<engine::Toggle>()->GetIsOn();
  }
  void OpenGear() {
    Tap(GEAR);
    Seconds(0.4f);
  }
  void OpenPanel() {
    OpenGear();
    Tap(std::string(FAN) + "SettingsButton");
    ASSERT_TRUE(At(PANEL)->ActiveInHierarchy());
  }

  std::shared_ptr<engine::AudioClip> musicClip = Tone(30.0);
};

TEST_F(SettingsPanelTest, MusicTurnedOffInTheSettingsPanelStaysOffAfterARestart) {
  Frames(10);
  EXPECT_GT(Level(), 0.1) << "the music plays";
  OpenPanel();
  EXPECT_TRUE(SwitchOf("MusicRow"));
  Tap(std::string(ROWS) + "MusicRow/Switch");
  EXPECT_FALSE(Audio().IsMusicOn());
  Frames(10);
  EXPECT_LT(Level(), 1e-4) << "the music channel is silent";
  EXPECT_TRUE(Audio().IsSoundOn());

  // The game ends as the program does (a flush), and starts again over what reached lasting storage.
  engine::Prefs::Flush();
  Install(store->FlushedEntries());
  EXPECT_FALSE(Audio().IsMusicOn());
  EXPECT_TRUE(framework::AudioManager::Instance()->IsPlayingMusic()) << "the playlist runs, muted";
  Frames(10);
  EXPECT_LT(Level(), 1e-4);
  OpenPanel();
  EXPECT_FALSE(SwitchOf("MusicRow"));
  EXPECT_TRUE(SwitchOf("SoundRow"));
  EXPECT_EQ(IconOf("MusicButton"), "ui/ui.json#music_off");
  // And on again from the fan's icon button, once the panel is closed.
  Tap(std::string(ROWS) + "CloseButton/Face");
  Tap(std::string(FAN) + "MusicButton");
  EXPECT_TRUE(Audio().IsMusicOn());
  Frames(10);
  EXPECT_GT(Level(), 0.1);
}

TEST_F(SettingsPanelTest, TheGearFansOutClosedAndAlwaysStartsClosed) {
  engine::SceneObject* music = At(std::string(FAN) + "MusicButton");
  EXPECT_FALSE(music->ActiveInHierarchy()) << "closed at the start";
  Tap(GEAR);
  Frames(3);
  auto* button = music->GetComponent<engine::Selectable>();
  EXPECT_TRUE(music->ActiveInHierarchy());
  EXPECT_FALSE(button->GetInteractable()) << "no taps while it opens";
  Seconds(0.4f);
  EXPECT_TRUE(button->GetInteractable());
  const engine::Vector2 open = CenterOf(*music);
  EXPECT_LT(open.y, CenterOf(*At(GEAR)).y - 50) << "fanned out below the gear";
  Tap(GEAR);
  Seconds(0.4f);
  EXPECT_FALSE(music->ActiveInHierarchy());
  // Hidden and shown again while open: closed.
  OpenGear();
  engine::SceneObject* home = At("SafeArea/HomePanel");
  home->SetActive(false);
  home->SetActive(true);
  Frames(1);
  EXPECT_FALSE(music->ActiveInHierarchy());
  OpenGear();
  EXPECT_NEAR(CenterOf(*music).y, open.y, 0.5f) << "opens to the same place";
}

TEST_F(SettingsPanelTest, ButtonsFollowASettingChangedElsewhereAndSwitchesReadItWhenShownAgain) {
  OpenPanel();
  // The fan's buttons follow at once, wherever the change comes from.
  Audio().SetSoundOn(false);
  Vibration().SetOn(false);
  EXPECT_EQ(IconOf("SoundButton"), "ui/ui.json#sound_off");
  EXPECT_EQ(IconOf("VibrateButton"), "ui/ui.json#vibrate_off");
  // The panel's switches keep what they showed until shown again.
  EXPECT_TRUE(SwitchOf("SoundRow"));
  Tap(std::string(ROWS) + "CloseButton/Face");
  EXPECT_FALSE(At(PANEL)->ActiveInHierarchy());
  Tap(std::string(FAN) + "SettingsButton");
  EXPECT_FALSE(SwitchOf("SoundRow"));
  EXPECT_FALSE(SwitchOf("VibrationRow"));
  // A switch writes the setting, and the fan's button follows it.
  Tap(std::string(ROWS) + "VibrationRow/Switch");
  EXPECT_TRUE(Vibration().IsOn());
  EXPECT_EQ(IconOf("VibrateButton"), "ui/ui.json#vibrate");
  Tap(std::string(ROWS) + "CloseButton/Face");
  Tap(std::string(FAN) + "VibrateButton");
  EXPECT_FALSE(Vibration().IsOn());
}

}  // namespace
