#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/ads/LocalAdCreative.h"
#include "engine/ads/LocalAdOverlay.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "framework/advertise/AdvertiseControls.h"
#include "framework/level/LevelManager.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

using namespace framework;
using namespace testing_ads;
using engine::LocalAdOverlay;
using engine::PlayerLoop;

namespace {

// The local network on a 540 x 960 phone screen at 160 dpi, played through real touches.
class LocalAdScreensTest : public AdsTest {
 protected:
  void InstallLocal(engine::LocalAdSettings settings = Quick()) {
    Install(EBackEnd::Local, settings);
    engine::Screen::SetSize(540, 960);
    engine::Screen::SetDpi(160);
  }

  static void Frame() { PlayerLoop::Step(1.0f / 60.0f); }
  static void Touch(engine::EPointerAction action, engine::Vector2 at) {
    engine::Input::QueueEvent({engine::EPointerSource::Touch, 0, action, at});
  }
  // Down, a frame, up, a frame, at the middle of the object's rectangle on the screen.
  static engine::Vector2 Tap(const engine::Component* control) {
    EXPECT_NE(control, nullptr);
    if (!control) return {};
    engine::Vector2 at = control->GetSceneObject().GetComponent<engine::RectTransform>()->GetScreenRect().Center();
    Touch(engine::EPointerAction::Down, at);
    Frame();
    Touch(engine::EPointerAction::Up, at);
    Frame();
    return at;
  }
  static bool Shown(const engine::SceneObject* view) { return view && view->ActiveInHierarchy(); }

  // A button of the game's own covering the screen under the ads, counting its clicks.
  engine::Button* GameButton() {
    auto* root = engine::SceneObject::Create("Game");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>()->SetSortOrder(10);
    auto* face = engine::SceneObject::Create("Face", &root->GetTransform());
    auto* rt = face->AddComponent<engine::RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    face->AddComponent<engine::Image>();
    auto* button = face->AddComponent<engine::Button>();
    button->OnClick().Add([this] { ++gameClicks; });
    return button;
  }

  int gameClicks = 0;
};

// The whole road with the player's fingers: the form asks before anything is requested, a tap on
// Consent starts the ads, the banner takes its strip and the screens make room for it, a lost level
// is continued through the rewarded video whose close button is tapped after the countdown, and
// the level is won. No touch on the form or an ad reaches the game's button underneath.
TEST_F(LocalAdScreensTest, ConsentTappedAVideoWatchedToItsEndAndClosedByTouchContinuesTheLevel) {
  InstallLocal();
  Start();
  GameButton();
  LevelManager* level = LevelManager::Instance();
  UserDataManager::Instance()->GetData<UserData>()->SetFirstTimePlay(false);
  PlayerLoop::StepSeconds(2.0f, 0.1f);

  LocalAdOverlay* overlay = LocalAdOverlay::Find();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(Shown(overlay->ConsentView()));
  EXPECT_FALSE(Shown(overlay->BannerView()));
  EXPECT_EQ(local->PendingLoads(), 0u) << "no request of any kind before consent";
  EXPECT_EQ(local->LiveAds(), 0u);
  Touch(engine::EPointerAction::Down, {40, 900});  // on the dimmed game around the form
  Frame();
  EXPECT_TRUE(engine::EventSystem::IsPointerOverUI(0));
  Touch(engine::EPointerAction::Up, {40, 900});
  Frame();
  EXPECT_EQ(gameClicks, 0);
  EXPECT_TRUE(localConsent->IsFormShowing());

  Tap(overlay->ConsentButton());
  EXPECT_FALSE(localConsent->IsFormShowing());
  EXPECT_EQ(localConsent->Choice(), engine::LocalConsent::EChoice::Consent);
  EXPECT_FALSE(Shown(overlay->ConsentView()));
  PlayerLoop::StepSeconds(2.0f, 0.1f);
  ASSERT_TRUE(manager->IsVideoLoaded());
  ASSERT_TRUE(Shown(overlay->BannerView()));
  // 540 px at 160 dpi: 84 dp, 84 px; the screens' bottom inset grows by as much.
  EXPECT_EQ(manager->GetBannerHeightInPixels(), 84.0f);
  EXPECT_EQ(engine::UiSystem::SafeAreaInsets().y, 84.0f);
  engine::Rect strip = overlay->BannerView()->GetComponent<engine::RectTransform>()->GetScreenRect();
  EXPECT_NEAR(strip.y, 0.0f, 0.5f);
  EXPECT_NEAR(strip.height, 84.0f, 0.5f);
  EXPECT_NEAR(strip.width, 540.0f, 0.5f);
  Tap(overlay->BannerView()->GetComponent<engine::Image>());
  EXPECT_EQ(gameClicks, 0) << "a tap on the banner stays on the banner";

  level->Begin(false);
  PlayerLoop::StepSeconds(1.0f, 0.1f);
  level->SetProgressRatio(0.5f);
  level->Complete(false, 0.0f);
  ASSERT_EQ(level->GetState(), ELevelState::GameOver0);
  level->WatchAds();
  Frame();
  ASSERT_TRUE(Shown(overlay->FullScreenView()));
  EXPECT_TRUE(Shown(&overlay->CloseButton()->GetSceneObject())) << "a video can be closed from the start";
  EXPECT_EQ(overlay->CountdownText()->GetText(), "Reward in 2 s");
  Touch(engine::EPointerAction::Down, {270, 480});  // on the video
  Frame();
  Touch(engine::EPointerAction::Up, {270, 480});
  Frame();
  EXPECT_EQ(gameClicks, 0);
  EXPECT_EQ(level->GetState(), ELevelState::WatchAds);

  PlayerLoop::StepSeconds(2.2f, 0.1f);
  EXPECT_EQ(overlay->CountdownText()->GetText(), "Reward earned");
  Tap(overlay->CloseButton());
  EXPECT_FALSE(Shown(overlay->FullScreenView()));
  EXPECT_EQ(level->GetState(), ELevelState::Pause) << "revived into a pause";
  EXPECT_EQ(gameClicks, 0);
  level->Pause(false);
  level->Complete(true, 0.0f);
  EXPECT_EQ(level->GetState(), ELevelState::Complete);
}

// Each way through the form by touch, and what it allows: ads, or none at all and a game that
// plays on (a loss goes straight to the final game over).
TEST_F(LocalAdScreensTest, EachAnswerOfTheFormByTouchAllowsAdsOrNone) {
  struct Case {
    const char* name;
    std::function<void(LocalAdOverlay&)> answer;
    bool ads;
  };
  const Case cases[] = {
      {"consent", [](LocalAdOverlay& o) { Tap(o.ConsentButton()); }, true},
      {"do not consent", [](LocalAdOverlay& o) { Tap(o.DoNotConsentButton()); }, false},
      {"options, storing allowed",
       [](LocalAdOverlay& o) {
         Tap(o.ManageOptionsButton());
         Tap(o.StoreInformationToggle());
         Tap(o.ConfirmOptionsButton());
       },
       true},
      {"options, only personalised ads ticked",
       [](LocalAdOverlay& o) {
         Tap(o.ManageOptionsButton());
         Tap(o.PersonalisedAdsToggle());
         Tap(o.ConfirmOptionsButton());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    InstallLocal();
    Start();
    UserDataManager::Instance()->GetData<UserData>()->SetFirstTimePlay(false);
    Frame();
    LocalAdOverlay* overlay = LocalAdOverlay::Find();
    ASSERT_NE(overlay, nullptr);
    c.answer(*overlay);
    EXPECT_FALSE(Shown(overlay->ConsentView()));
    PlayerLoop::StepSeconds(2.0f, 0.1f);
    EXPECT_EQ(localConsent->CanRequestAds(), c.ads);
    EXPECT_EQ(manager->IsVideoLoaded(), c.ads);
    EXPECT_EQ(Shown(overlay->BannerView()), c.ads);
    if (!c.ads) {
      EXPECT_EQ(local->LiveAds(), 0u);
      EXPECT_EQ(local->PendingLoads(), 0u);
      EXPECT_EQ(engine::UiSystem::SafeAreaInsets().y, 0.0f);
      LevelManager* level = LevelManager::Instance();
      level->Begin(false);
      level->Complete(false, 0.0f);
      EXPECT_EQ(level->GetState(), ELevelState::GameOver1) << "no continue without ads";
    }
  }
}

// The ad controls on a screen of the test, driven by touches.
class AdControlsTest : public LocalAdScreensTest {
 protected:
  template <typename T, typename Control>
  T* Add(const char* name, float x) {
    if (!_canvas) {
      _canvas = engine::SceneObject::Create("Screens");
      _canvas->AddComponent<engine::RectTransform>();
      _canvas->AddComponent<engine::Canvas>()->SetSortOrder(10);
    }
    auto* o = engine::SceneObject::Create(name, &_canvas->GetTransform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchorMin({0, 0.5f});
    rt->SetAnchorMax({0, 0.5f});
    rt->SetAnchoredPosition({x, 0});
    rt->SetSizeDelta({100, 100});
    o->AddComponent<engine::Image>();
    o->AddComponent<Control>();
    return o->AddComponent<T>();
  }
  engine::SceneObject* _canvas = nullptr;
};

TEST_F(AdControlsTest, TheAdButtonsArmOnceTheirAdLoadsAndReportTheirEnds) {
  InstallLocal();
  Start();
  auto* interstitial = Add<AdvertiseInterstitialButton, engine::Button>("Interstitial", 100);
  auto* video = Add<AdvertiseVideoButton, engine::Button>("Video", 250);
  auto* banner = Add<AdvertiseBannerToggle, engine::Toggle>("Banner", 400);
  int closed = 0;
  std::vector<bool> rewards;
  interstitial->OnClosed().Add([&] { ++closed; });
  video->OnClosed().Add([&](bool earned) { rewards.push_back(earned); });
  Frame();
  Tap(LocalAdOverlay::Find()->ConsentButton());
  auto* toggle = banner->GetComponent<engine::Toggle>();
  EXPECT_FALSE(interstitial->IsOn());
  EXPECT_FALSE(toggle->GetInteractable()) << "no banner has loaded";
  EXPECT_TRUE(toggle->GetIsOn()) << "the manager allows the banner from the start";
  Tap(interstitial);
  EXPECT_EQ(closed, 0) << "a disarmed button ignores taps";
  // The ads load within a second of game time; each button arms in the frame after.
  for (int i = 0; i < 40 && !(interstitial->IsOn() && video->IsOn()); ++i) Frame();
  ASSERT_TRUE(interstitial->IsOn());
  ASSERT_TRUE(video->IsOn());
  PlayerLoop::StepSeconds(1.5f, 0.1f);  // the banner's first load waits a second, then takes half a second
  EXPECT_TRUE(toggle->GetInteractable());

  // The rationing passes the first request over: it ends at once, and the button arms again.
  Tap(interstitial);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(local->Showing());
  EXPECT_TRUE(interstitial->IsOn());

  // A video closed before its reward: false, once.
  Tap(video);
  ASSERT_TRUE(local->Showing());
  Tap(LocalAdOverlay::Find()->CloseButton());
  Frame();
  EXPECT_EQ(rewards, std::vector<bool>{false});

  // The banner toggled off: the strip goes and the screens get their room back.
  EXPECT_EQ(engine::UiSystem::SafeAreaInsets().y, 84.0f);
  Tap(banner);
  EXPECT_FALSE(manager->AllowToShowBanner());
  EXPECT_FALSE(Shown(LocalAdOverlay::Find()->BannerView()));
  EXPECT_EQ(engine::UiSystem::SafeAreaInsets().y, 0.0f);
}

TEST_F(AdControlsTest, TheResetButtonBringsTheFormBackAtTheNextStart) {
  InstallLocal();
  Start();
  auto* reset = Add<AdvertiseResetUMPButton, engine::Button>("Reset", 100);
  Frame();
  Tap(LocalAdOverlay::Find()->ConsentButton());
  ASSERT_TRUE(std::filesystem::exists(folder / "ads_consent.json"));
  Tap(reset);
  EXPECT_FALSE(std::filesystem::exists(folder / "ads_consent.json"));

  InstallLocal();  // the next start
  Start();
  Frame();
  EXPECT_TRUE(localConsent->IsFormShowing());
  EXPECT_TRUE(Shown(LocalAdOverlay::Find()->ConsentView()));
}

TEST(LocalAdCreativeTest, APictureFollowsFromItsNumberAndEveryProductLooksItsOwn) {
  EXPECT_EQ(engine::LocalAdCreative::Paint(7, 48, 40), engine::LocalAdCreative::Paint(7, 48, 40));
  EXPECT_EQ(engine::LocalAdCreative::Paint(7, 48, 40).size(), 48u * 40u);
  std::vector<std::string> names;
  std::vector<std::vector<engine::Color32>> pictures;
  for (std::uint32_t p = 0; p < engine::LocalAdCreative::PRODUCT_COUNT; ++p) {
    names.push_back(engine::LocalAdCreative::ForPicture(p).advertiser);
    pictures.push_back(engine::LocalAdCreative::Paint(p, 48, 40));
    for (std::uint32_t q = 0; q < p; ++q) EXPECT_NE(pictures[p], pictures[q]) << p << " " << q;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

}  // namespace
