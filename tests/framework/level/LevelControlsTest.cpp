/*
 * Checks the widgets that show or drive the level flow: the tests build them on scene objects,
 * move the level manager through its states and read the widgets back. Buttons, texts, the
 * progress bar, the colours and the camera mask are compared with worked values, some right after
 * a call and others after frames stepped by hand. The fixture installs a new world with scripted
 * ads for each test, so time and videos move when the test says so. A continue offer needs a
 * loaded video before the loss, which is why ToGameOver0 loads one first.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/level/LevelBeginButton.h"
#include "framework/level/LevelCameraPauseMask.h"
#include "framework/level/LevelCancelToWatchAdsButton.h"
#include "framework/level/LevelColorSequence.h"
#include "framework/level/LevelProgressBar.h"
#include "framework/level/LevelProgressPercentText.h"
#include "framework/level/LevelProgressScoreText.h"
#include "framework/level/LevelWatchAdsButton.h"
#include "tests/framework/level/LevelFlowFixture.h"

namespace {

using engine::SceneObject;
using framework::ELevelState;
using testing_level::LevelFlowTest;

class LevelControlsTest : public LevelFlowTest {
 protected:
  // The base installs the world and sets `user`, so it has to run before PlayedBefore. With the
  // first-time flag cleared, Begin(false) goes to Play instead of the tutorial.
  void SetUp() override {
    LevelFlowTest::SetUp();
    engine::TweenEngine::Init();
    PlayedBefore();
  }
  static void Step(float seconds) { engine::PlayerLoop::Step(seconds); }

  // A button object with control T; built inactive, then activated, as a scene file would.
  template <typename T>
  T* ButtonWith(const char* name, float delay = -1.0f) {
    SceneObject* o = SceneObject::Create(name);
    o->SetActive(false);
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Button>();
    T* control = o->AddComponent<T>();
    // A negative delay keeps the control's own setting. The requires check lets controls without
    // SetDelay use this helper too. The call comes before activation, so the first enable already
    // sees the new delay.
    if constexpr (requires { control->SetDelay(1.0f); })
      if (delay >= 0) control->SetDelay(delay);
    o->SetActive(true);
    return control;
  }
  static engine::Button* ButtonOf(engine::Component* c) { return c->GetComponent<engine::Button>(); }
  template <typename T>
  T* TextWith(const char* name) {
    // This object is not switched off while it is built, so Text goes on first and is already
    // there when T is added.
    SceneObject* o = SceneObject::Create(name);
    o->AddComponent<engine::Text>();
    return o->AddComponent<T>();
  }
  static std::string TextOf(engine::Component* c) { return c->GetComponent<engine::Text>()->GetText(); }
  // A loss with the continue offer standing.
  void ToGameOver0() {
    // Without a loaded video the loss would go straight to GameOver1. The ASSERT at the end leaves
    // just this helper, so a calling test carries on after a failure here.
    LoadVideo();
    level->Begin(false);
    level->Complete(false, 0);
    ASSERT_EQ(level->GetState(), ELevelState::GameOver0);
  }
};

TEST_F(LevelControlsTest, TheBeginButtonIgnoresTapsForItsDelayAndStaysOffWhenDisabledBefore) {
  auto* begin = ButtonWith<framework::LevelBeginButton>("Begin", 0.5f);
  engine::Button* button = ButtonOf(begin);
  EXPECT_FALSE(button->GetInteractable());
  Step(0.25f);
  EXPECT_FALSE(button->GetInteractable());
  // 0.25 + 0.3 = 0.55 s is past the 0.5 s delay; the short frame that follows gives the button one
  // more update in which to turn on.
  Step(0.3f);
  Step(0.01f);
  EXPECT_TRUE(button->GetInteractable());
  // Enabled again and disabled before the delay ends: it never turns on.
  begin->SetEnabled(false);
  EXPECT_FALSE(button->GetInteractable());
  begin->SetEnabled(true);
  Step(0.25f);
  begin->SetEnabled(false);
  // 0.25 s of the delay was left at the disable, so a countdown that kept running would end within
  // these steps.
  Step(0.5f);
  Step(0.5f);
  EXPECT_FALSE(button->GetInteractable());
  // The delay runs on game time: paused, it waits.
  begin->SetEnabled(true);
  engine::Time::SetTimeScale(0);
  Step(1.0f);
  Step(1.0f);
  EXPECT_FALSE(button->GetInteractable());
}

TEST_F(LevelControlsTest, NoThanksBecomesUsableJustPastItsDelayAndOnlyDuringTheOffer) {
  auto* cancel = ButtonWith<framework::LevelCancelToWatchAdsButton>("NoThanks");
  engine::Button* button = ButtonOf(cancel);
  // Outside GameOver0 the countdown does not run.
  for (int i = 0; i < 10; ++i) Step(0.25f);
  // Ten frames make 2.5 s, more than the 1 s countdown, yet the button is off because no offer
  // stands.
  EXPECT_FALSE(button->GetInteractable());
  ToGameOver0();
  // The control is enabled afresh inside the offer, so the frames counted below start from an
  // enable in GameOver0.
  cancel->SetEnabled(false);
  cancel->SetEnabled(true);
  // 1 s: 0.75, 0.5, 0.25, 0, then -0.25 (the countdown is below 0 after this frame), then on.
  for (int i = 0; i < 5; ++i) {
    Step(0.25f);
    EXPECT_FALSE(button->GetInteractable()) << "frame " << i;
  }
  Step(0.25f);
  EXPECT_TRUE(button->GetInteractable());
}

TEST_F(LevelControlsTest, TheWatchButtonCountsDownWithHalvesToEvenAndWaitsForAVideo) {
  ToGameOver0();
  auto* watch = ButtonWith<framework::LevelWatchAdsButton>("Watch");
  SceneObject* count = SceneObject::Create("Count");
  auto* countText = count->AddComponent<engine::Text>();
  // The braces build a JSON object whose "handle" is an array of index and generation, the pair
  // that identifies the text component. The button is already active, so the reference arrives
  // after its first enable.
  engine::SceneFile::LoadFields(
      *watch, {{"_countDownText", {{"handle", {countText->GetHandle().index, countText->GetHandle().generation}}}}});
  EXPECT_TRUE(ButtonOf(watch)->GetInteractable());
  std::vector<std::string> shown;
  // Twelve frames take the 5 s offer down to 2 s, so it still stands at the end and the texts
  // cover the ties at 4.5, 3.5 and 2.5.
  for (int i = 0; i < 12; ++i) {
    Step(0.25f);
    shown.push_back(countText->GetText());
  }
  // WaitTime 4.75, 4.5, ... 2.0, rounded with halves to the even number: 4.5 and 3.5 show 4, 2.5 shows 2.
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "4", "4", "4", "4", "3", "3", "3", "2", "2", "2"}));
}

TEST_F(LevelControlsTest, TheWatchButtonIsOffWhileNoVideoCanShowAndATapAcceptsTheOffer) {
  ToGameOver0();
  // The state stays GameOver0, but its video is gone before the button is built, so the state
  // alone must not turn the button on.
  ads->Expire(video);
  auto* watch = ButtonWith<framework::LevelWatchAdsButton>("Watch");
  EXPECT_FALSE(ButtonOf(watch)->GetInteractable());
  Step(0.1f);
  EXPECT_FALSE(ButtonOf(watch)->GetInteractable());
}

TEST_F(LevelControlsTest, ATapOnTheWatchButtonTurnsItOffAndPlaysTheVideo) {
  ToGameOver0();
  auto* watch = ButtonWith<framework::LevelWatchAdsButton>("Watch");
  ASSERT_TRUE(ButtonOf(watch)->GetInteractable());
  engine::PointerEventData tap;
  // The click goes straight to the button and no frame is stepped, so both the switch-off and the
  // state change have to happen within this call.
  ButtonOf(watch)->OnPointerClick(tap);
  EXPECT_FALSE(ButtonOf(watch)->GetInteractable());
  EXPECT_EQ(level->GetState(), ELevelState::WatchAds);
}

TEST_F(LevelControlsTest, ThePercentTextRoundsHalvesToEven) {
  auto* percent = TextWith<framework::LevelProgressPercentText>("Percent");
  level->Begin(false);
  // 0.125 and 0.375 are exact in binary, so they give true ties: 12.5 goes down to 12 and 37.5 up
  // to 38, where rounding halves up would give 13 for the first. The last case checks that the
  // text also follows a falling ratio.
  struct Case {
    float ratio;
    const char* shown;
  } cases[] = {{0.004f, "0% CLEARED"},
               {0.125f, "12% CLEARED"},
               {0.375f, "38% CLEARED"},
               {1.0f, "100% CLEARED"},
               {0.0f, "0% CLEARED"}};
  for (const Case& c : cases) {
    level->SetProgressRatio(c.ratio);
    EXPECT_EQ(TextOf(percent), c.shown) << c.ratio;
  }
}

TEST_F(LevelControlsTest, TheScoreTextShowsItsDefaultBelowOne) {
  auto* score = TextWith<framework::LevelProgressScoreText>("Score");
  EXPECT_EQ(TextOf(score), "");
  level->Begin(false);
  level->SetProgressScore(120);
  EXPECT_EQ(TextOf(score), "120");
  // 0 is below one, so the text goes back to what it showed before any score was set.
  level->SetProgressScore(0);
  EXPECT_EQ(TextOf(score), "");
}

TEST_F(LevelControlsTest, TheProgressBarAnimatesChangesAndKeepsWhatItShowedOnComplete) {
  SceneObject* o = SceneObject::Create("Bar");
  // Kept inactive until the percent text is linked, so the bar has its text when it is first
  // enabled.
  o->SetActive(false);
  auto* percentText = SceneObject::Create("Percent")->AddComponent<engine::Text>();
  auto* bar = o->AddComponent<framework::LevelProgressBar>();
  engine::SceneFile::LoadFields(
      *bar, {{"_percentText", {{"handle", {percentText->GetHandle().index, percentText->GetHandle().generation}}}}});
  o->SetActive(true);
  level->Begin(false);
  level->SetProgressRatio(0.5f);
  EXPECT_FLOAT_EQ(bar->GetRatio(), 0.0f);  // the animation starts next frame
  // 0.1 s lands inside the animation, so the ratio is strictly between its ends; 0.3 s more is
  // enough to finish it.
  Step(0.1f);
  EXPECT_GT(bar->GetRatio(), 0.0f);
  EXPECT_LT(bar->GetRatio(), 0.5f);
  Step(0.3f);
  EXPECT_FLOAT_EQ(bar->GetRatio(), 0.5f);
  EXPECT_EQ(percentText->GetText(), "50%");
  // Winning sets the ratio to 1 and enters Complete: the bar still animates to full.
  level->Complete(true, 0);
  EXPECT_EQ(level->GetState(), ELevelState::Complete);
  Step(0.1f);
  EXPECT_GT(bar->GetRatio(), 0.5f);
  Step(0.3f);
  EXPECT_FLOAT_EQ(bar->GetRatio(), 1.0f);
  // Re-enabled on the completion screen, it keeps showing what it showed.
  o->SetActive(false);
  // The ratio changes while the bar is off. A bar that copied the manager's ratio on being enabled
  // in Complete would drop to 0.2.
  level->SetProgressRatio(0.2f);
  o->SetActive(true);
  EXPECT_FLOAT_EQ(bar->GetRatio(), 1.0f);
}

TEST_F(LevelControlsTest, TheColourSequenceCyclesOverTheLevels) {
  SceneObject* o = SceneObject::Create("Colors");
  o->SetActive(false);
  auto* colors = o->AddComponent<framework::LevelColorSequence>();
  colors->SetColors({engine::Color::Red(), engine::Color::Green(), engine::Color::Blue(), engine::Color::White(),
                     engine::Color::Gray()});
  o->SetActive(true);
  // With five colours, level n maps to (n - 1) % 5: 5 gives 4, 6 wraps to 0 and 7 gives 1. Home(0)
  // must give 0 as well, although -1 % 5 is -1 in C++ and no valid index.
  struct Case {
    int level, index;
  } cases[] = {{1, 0}, {5, 4}, {6, 0}, {0, 0}, {7, 1}};
  for (const Case& c : cases) {
    level->Home(c.level);
    EXPECT_EQ(colors->GetIndex(), c.index) << "level " << c.level;
  }
  // The change blends over a second to the new theme, bright and dark following.
  level->Home(2);
  // Level 2 has index 1, the green. No frame ran during the loop above, so half a second in the
  // blend is still under way; four more frames make 1.5 s, past its end.
  Step(0.25f);
  Step(0.25f);
  EXPECT_NE(colors->GetBaseColor(), engine::Color::Green());
  for (int i = 0; i < 4; ++i) Step(0.25f);
  EXPECT_EQ(colors->GetBaseColor(), engine::Color::Green());
  EXPECT_GT(colors->GetBrightColor().r, colors->GetBaseColor().r);
}

TEST_F(LevelControlsTest, ThePauseMaskShowsOnlyItsLayersWhilePaused) {
  SceneObject* o = SceneObject::Create("Camera");
  o->SetActive(false);
  auto* camera = o->AddComponent<engine::Camera>();
  // 0x7 selects layers 0, 1 and 2. While paused the mask is 1, layer 0 alone, and resuming has to
  // bring back this value.
  camera->SetCullingMask(0x7);
  o->AddComponent<framework::LevelCameraPauseMask>();
  o->SetActive(true);
  level->Begin(false);
  EXPECT_EQ(camera->GetCullingMask(), 0x7);
  level->Pause(true);
  EXPECT_EQ(camera->GetCullingMask(), 1);
  level->Pause(false);
  EXPECT_EQ(camera->GetCullingMask(), 0x7);
}

}  // namespace
