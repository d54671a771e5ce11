/*
 * Tests the ad manager from consent to reloading: nothing is asked of the ad service before
 * consent, each request is answered exactly once, and rationing and retries follow the game clock.
 * A test calls Install for a fresh world and back ends, scripts them where needed, and calls
 * Start, which loads a scene holding the manager. Loads are filled or failed only after that. The
 * scripted network reports when it is told to, while the local one reports as frames are stepped,
 * so the shared tables hide that difference behind Stage.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/SystemInfo.h"
#include "framework/advertise/AdvertiseUserData.h"
#include "framework/advertise/HelperAdMob.h"
#include "framework/level/LevelManager.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

using namespace framework;
using namespace testing_ads;
using engine::EAdFormat;
using engine::PlayerLoop;
using Calls = std::vector<std::string>;

namespace {

const char* Name(EBackEnd b) { return b == EBackEnd::Scripted ? "scripted" : "local"; }

// The flag lives in the player's data and not in the manager. Changing it does not by itself touch
// a banner on screen; UpdateBanner does.
void RemoveAds(bool off) { UserDataManager::Instance()->GetData<AdvertiseUserData>()->SetRemoveAds(off); }

}  // namespace

TEST_F(AdsTest, WithoutAnAdNetworkEveryRequestEndsBeforeItReturns) {
  engine::LogCapture log;
  // Set up by hand because Install would put an ad network in place.
  world.emplace();
  RegisterFrameworkTypes();
  engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
  engine::SceneManager::CreateScene("Main");
  Start();
  // Long enough for two of the manager's one-minute retries, so one attempted without a network
  // would show up in the log.
  PlayerLoop::StepSeconds(130.0f, 0.25f);
  EXPECT_FALSE(manager->IsVideoLoaded());
  EXPECT_FALSE(manager->IsInterstitialLoaded());
  EXPECT_FALSE(manager->IsBannerShowing());
  Answers a;
  manager->ShowVideo(a.Video());
  manager->ShowInterstitial(a.Interstitial());
  // Only a video answer carries a value; `calls` counts the interstitial's as well.
  EXPECT_EQ(a.values, (std::vector<bool>{false}));
  EXPECT_EQ(a.calls, 2);
  // A request without a callback is allowed.
  manager->ShowInterstitial(nullptr);
  manager->ShowVideo(nullptr);
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 0);
}

// Consent.

TEST_F(AdsTest, NothingIsAskedOfTheAdsServiceBeforeConsentAllowsIt) {
  Install(EBackEnd::Scripted);
  // Has to precede Start, which already asks for the form. Held, the form stays open until
  // AnswerForm.
  consent->SetHoldForm(true);
  engine::SystemInfo::SetDeviceUniqueIdentifier("dev-7");
  Start({{"_data", nullptr}});
  // The id is needed only while Start collects the test devices, and is cleared so that later
  // tests do not see it.
  engine::SystemInfo::SetDeviceUniqueIdentifier("");
  EXPECT_EQ(consent->Calls(), (Calls{"RequestConsentInfoUpdate", "LoadAndShowConsentFormIfRequired"}));
  EXPECT_FALSE(consent->LastParameters().tagForUnderAgeOfConsent);
  PlayerLoop::StepSeconds(5.0f, 0.25f);
  EXPECT_TRUE(ads->Calls().empty()) << "the form is still on screen";
  Answers a;
  manager->ShowVideo(a.Video());
  manager->ShowInterstitial(a.Interstitial());
  EXPECT_EQ(a.calls, 2) << "requests end at once meanwhile";

  ASSERT_TRUE(consent->AnswerForm(true));
  // The order counts: the event thread and the test devices are set before Initialize, and ads are
  // requested after it. LoadBanner is missing because it waits a second.
  EXPECT_EQ(ads->Calls(), (Calls{"SetEventsOnMainThread", "SetTestDeviceIds", "Initialize", "CreateBanner",
                                 "LoadInterstitial", "LoadRewarded"}));
  EXPECT_TRUE(ads->EventsOnMainThread());
  EXPECT_EQ(manager->GetRewardedAdUnitId(), "") << "the desktop has no ad-unit ids";
  // Three frames make 0.75 s. The fourth reaches the full second.
  PlayerLoop::StepFrames(3, 0.25f);
  EXPECT_EQ(ads->Calls().back(), "LoadRewarded");
  PlayerLoop::Step(0.25f);
  EXPECT_EQ(ads->Calls().back(), "LoadBanner") << "the first banner load a second after its creation";
}

TEST_F(AdsTest, AFailedOrRefusedConsentMeansNoAdsForTheRun) {
  struct Case {
    const char* name;
    std::function<void(engine::ScriptedConsent&)> script;
    // A failed update or form is logged once. A refusal is a valid answer and logs nothing.
    int errors;
  };
  const Case cases[] = {
      {"update failed",
       [](engine::ScriptedConsent& c) {
         c.SetUpdateError(engine::AdError{1, "offline"});
       },
       1},
      {"form failed",
       [](engine::ScriptedConsent& c) {
         c.SetFormError(engine::AdError{2, "no form"});
       },
       1},
      {"refused", [](engine::ScriptedConsent& c) { c.SetCanRequestAds(false); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    Install(EBackEnd::Scripted);
    // The script goes in before Start, because Start sends the consent request.
    c.script(*consent);
    Start();
    // Covers two retry periods of a minute, so the empty call list also rules out a late attempt.
    PlayerLoop::StepSeconds(130.0f, 0.5f);
    EXPECT_TRUE(ads->Calls().empty());
    EXPECT_EQ(log.Count(engine::ELogLevel::Error), c.errors);
    Answers a;
    manager->ShowVideo(a.Video());
    manager->ShowInterstitial(a.Interstitial());
    EXPECT_EQ(a.values, (std::vector<bool>{false}));
    EXPECT_EQ(a.calls, 2);
  }
}

TEST_F(AdsTest, OnTheLocalFormDoNotConsentMeansNoAdsAWorkingGameAndAResetAsksAgain) {
  Install(EBackEnd::Local);
  Start();
  LevelManager* level = LevelManager::Instance();
  ASSERT_TRUE(localConsent->IsFormShowing());
  ASSERT_TRUE(localConsent->PressDoNotConsent());
  PlayerLoop::StepSeconds(5.0f, 0.1f);
  EXPECT_EQ(local->LiveAds(), 0u);
  EXPECT_EQ(local->PendingLoads(), 0u);

  UserDataManager::Instance()->GetData<UserData>()->SetFirstTimePlay(false);
  level->Begin(false);
  PlayerLoop::StepSeconds(1.0f, 0.1f);
  level->Complete(false, 0.0f);
  EXPECT_EQ(level->GetState(), ELevelState::GameOver1) << "no continue without a video";
  Answers a;
  manager->ShowInterstitial(a.Interstitial());
  EXPECT_EQ(a.calls, 1);
  level->Begin(false);
  EXPECT_EQ(level->GetState(), ELevelState::Play);

  // Install replaces the preference store, yet the answer survives: the local consent keeps it in
  // a file in the test's folder.
  Install(EBackEnd::Local);  // the next start: remembered
  Start();
  EXPECT_FALSE(localConsent->IsFormShowing());
  PlayerLoop::StepSeconds(5.0f, 0.1f);
  EXPECT_EQ(local->LiveAds(), 0u);
  // Forgets the stored answer, so the next Install finds none and the form comes up again.
  localConsent->ResetConsent();  // the reset button of the ad controls

  Install(EBackEnd::Local);
  Start();
  ASSERT_TRUE(localConsent->IsFormShowing()) << "asked again";
  ConsentAndLoad();
  EXPECT_TRUE(manager->IsVideoLoaded());
  EXPECT_TRUE(manager->IsInterstitialLoaded());
  EXPECT_TRUE(manager->IsBannerShowing());
}

// Exactly one answer per request, whatever order the network reports in.

namespace {

// What the network and the player do to a showing video, for each back end.
struct Stage {
  // Exactly one of `ads` and `local` is set, depending on the back end, and the steps below branch
  // on that.
  engine::ScriptedAdsSdk* ads;
  engine::LocalAdNetwork* local;
  AdvertiseManager* manager;
  // The answers to a second request made during the first video, kept apart so that the two counts
  // do not mix.
  Answers second;

  // The player watches to the end (the scripted network reports the reward now; the local one
  // reports it with the close).
  void Watch() {
    // 2.5 s runs past the 2 s that Quick gives a rewarded video.
    if (ads)
      ads->EarnReward();
    else
      PlayerLoop::StepSeconds(2.5f, 0.1f);
  }
  void Close() {
    if (ads) {
      ads->CloseAd();
    } else {
      // The local network reports the close with the next frame, hence the step after it.
      EXPECT_TRUE(local->Close());
      PlayerLoop::Step(0.1f);
    }
  }
  void FailToShow() {
    if (ads)
      ads->FailToShow();
    else
      PlayerLoop::Step(0.1f);  // the local network says so on the next frame
  }
  void Background() {
    engine::Application::SetPaused(true);
    // Longer than the whole video. The scripted network has no clock of its own, so it needs no
    // frames here.
    if (local) PlayerLoop::StepSeconds(10.0f, 0.1f);
    engine::Application::SetPaused(false);
  }
};

}  // namespace

TEST_F(AdsTest, EveryVideoRequestEndsInExactlyOneAnswerOnTheMainThread) {
  // How the ad behaves before the row's own steps: Normal loads and shows, NoFill never loads,
  // FailToShow loads but cannot be shown, and RewardAfterClose has the local network report the
  // reward after the close.
  enum class ESetup { Normal, NoFill, FailToShow, RewardAfterClose };
  struct Row {
    const char* name;
    ESetup setup;
    std::function<void(Stage&)> play;
    bool earned;
    int secondCalls = 0;
  };
  const Row rows[] = {
      {"earned then closed", ESetup::Normal,
       [](Stage& s) {
         s.Watch();
         s.Close();
       },
       true},
      {"closed then earned", ESetup::RewardAfterClose,
       [](Stage& s) {
         // The scripted network is told the two events in reverse order, while the local one
         // reverses them itself by its setting. The answer expected is false, and the late reward
         // must neither change it nor add a second one.
         if (s.ads) {
           s.ads->CloseAd();
           s.ads->EarnReward();
         } else {
           s.Watch();
           s.Close();
         }
       },
       false},
      {"closed without reward", ESetup::Normal, [](Stage& s) { s.Close(); }, false},
      {"failed to show", ESetup::FailToShow, [](Stage& s) { s.FailToShow(); }, false},
      {"load failed", ESetup::NoFill, [](Stage&) {}, false},
      {"a second request while one is showing", ESetup::Normal,
       [](Stage& s) {
         s.manager->ShowVideo(s.second.Video());
         EXPECT_EQ(s.second.values, (std::vector<bool>{false})) << "answered at once: the video is the first's";
         s.Watch();
         s.Close();
       },
       true, 1},
      {"a second request after the reward, before the close", ESetup::Normal,
       [](Stage& s) {
         s.Watch();
         // The reward is already earned but the ad is still on screen, so the newcomer is refused
         // and the first request keeps its true.
         s.manager->ShowVideo(s.second.Video());
         EXPECT_EQ(s.second.values, (std::vector<bool>{false}));
         s.Close();
       },
       true, 1},
      {"the app sent to the background during the ad", ESetup::Normal,
       [](Stage& s) {
         s.Background();
         s.Watch();
         s.Close();
       },
       true},
      {"the level state changed during the video", ESetup::Normal,
       [](Stage& s) {
         // Leaving the level in the middle of a video must not lose the answer.
         LevelManager::Instance()->Home();
         s.Watch();
         s.Close();
       },
       true},
  };
  for (EBackEnd backEnd : {EBackEnd::Scripted, EBackEnd::Local}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(Name(backEnd)) + ": " + row.name);
      engine::LocalAdSettings settings = Quick();
      // These settings reach only the local network. The scripted one gets the same outcome from
      // FailLoad below or from the row's steps.
      if (row.setup == ESetup::NoFill) settings.rewarded.fillRate = 0.0f;
      if (row.setup == ESetup::FailToShow) settings.rewarded.failToShowRate = 1.0f;
      if (row.setup == ESetup::RewardAfterClose) settings.rewardAfterClose = true;
      Install(backEnd, settings);
      Start();
      LevelManager::Instance();
      if (ads) {
        if (row.setup == ESetup::NoFill)
          ads->FailLoad(EAdFormat::Rewarded);
        else
          ads->FillLoad(EAdFormat::Rewarded);
      } else {
        ConsentAndLoad();
      }
      // A video that will fail to show still counts as loaded. Only a failed load leaves none.
      ASSERT_EQ(manager->IsVideoLoaded(), row.setup != ESetup::NoFill);

      Answers a;
      manager->ShowVideo(a.Video());
      // The callbacks keep the address of the Answers they came from, so `stage` and `a` have to
      // live until the last frame stepped below.
      Stage stage{ads, local, manager, {}};
      // In the two setups left out the answer may come inside ShowVideo itself, so a count of 0
      // cannot be asked for.
      if (row.setup != ESetup::NoFill && row.setup != ESetup::FailToShow) {
        EXPECT_EQ(a.calls, 0) << "nothing before the video ends";
      }
      row.play(stage);
      PlayerLoop::StepSeconds(3.0f, 0.1f);  // nothing comes late
      EXPECT_EQ(a.calls, 1);
      EXPECT_EQ(a.values, (std::vector<bool>{row.earned}));
      EXPECT_FALSE(a.offMainThread);
      EXPECT_EQ(stage.second.calls, row.secondCalls);
      EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "game time given back";
      EXPECT_FALSE(engine::AudioListener::Pause()) << "sound given back";
    }
  }
}

TEST_F(AdsTest, EveryInterstitialRequestEndsInExactlyOneCall) {
  struct Row {
    const char* name;
    bool failToShow;
    // The second parameter is the first request's answers, which one row checks while its ad is
    // still showing.
    std::function<void(Stage&, Answers&)> play;
  };
  const Row rows[] = {
      {"closed", false, [](Stage& s, Answers&) { s.Close(); }},
      {"failed to show", true, [](Stage& s, Answers&) { s.FailToShow(); }},
      {"a second request while one is showing", false,
       [](Stage& s, Answers& first) {
         s.manager->ShowInterstitial(s.second.Interstitial());
         // This differs from videos: a second request brings the first one's call forward,
         // although its ad is still up. The close that follows must not call it again.
         EXPECT_EQ(first.calls, 1) << "the first request is answered before the second proceeds";
         EXPECT_EQ(s.second.calls, 1) << "no second ad while one shows";
         s.Close();
       }},
  };
  for (EBackEnd backEnd : {EBackEnd::Scripted, EBackEnd::Local}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(Name(backEnd)) + ": " + row.name);
      engine::LocalAdSettings settings = Quick();
      if (row.failToShow) settings.interstitial.failToShowRate = 1.0f;
      Install(backEnd, settings);
      // An interval of 0 turns the rationing by count off, so the first request shows an ad.
      Start({{"_interstitialCountInterval", 0}});
      if (ads)
        ads->FillLoad(EAdFormat::Interstitial);
      else
        ConsentAndLoad();
      ASSERT_TRUE(manager->IsInterstitialLoaded());
      Answers a;
      manager->ShowInterstitial(a.Interstitial());
      if (!row.failToShow) {
        EXPECT_EQ(a.calls, 0);
      }
      Stage stage{ads, local, manager, {}};
      // Quick makes a local interstitial closable after 1 s, so a close before that would be
      // refused.
      if (local && !row.failToShow) PlayerLoop::StepSeconds(1.2f, 0.1f);  // the close button
      row.play(stage, a);
      PlayerLoop::StepSeconds(3.0f, 0.1f);
      EXPECT_EQ(a.calls, 1);
      EXPECT_FALSE(a.offMainThread);
      EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    }
  }
}

// Interstitial rationing.

TEST_F(AdsTest, InterstitialsAreRationedByACountAndACooldownOnGameTime) {
  Install(EBackEnd::Scripted);
  Start();
  Answers a;
  RemoveAds(true);
  ads->FillLoad(EAdFormat::Interstitial);
  // Two requests while ads are off. Had they counted, they would be the two passed over, and the
  // next request would show an ad.
  manager->ShowInterstitial(nullptr);
  manager->ShowInterstitial(a.Interstitial());
  EXPECT_EQ(a.calls, 1) << "ads off: ends at once";
  RemoveAds(false);

  manager->ShowInterstitial(a.Interstitial());
  manager->ShowInterstitial(a.Interstitial());
  EXPECT_EQ(a.calls, 3) << "the first two eligible requests are passed over";
  EXPECT_EQ(ads->Showing(), engine::AdHandle{}) << "ads off counted nothing";
  // The third eligible request shows the ad, and its call waits for the close: 3 calls before, 4
  // after.
  manager->ShowInterstitial(a.Interstitial());
  EXPECT_NE(ads->Showing(), engine::AdHandle{});
  EXPECT_EQ(a.calls, 3);
  ads->CloseAd();
  EXPECT_EQ(a.calls, 4);

  // Leaves time for the next load to be requested, so that FillLoad has something to fill.
  PlayerLoop::StepSeconds(1.5f, 0.25f);
  ads->FillLoad(EAdFormat::Interstitial);
  // Three requests would be enough to show an ad if requests in the cooldown counted.
  for (int i = 0; i < 3; ++i) manager->ShowInterstitial(a.Interstitial());
  EXPECT_EQ(a.calls, 7) << "in the cooldown nothing shows and nothing counts";
  engine::Time::SetTimeScale(0.0f);
  PlayerLoop::StepSeconds(120.0f, 0.25f);
  manager->ShowInterstitial(a.Interstitial());
  EXPECT_EQ(ads->Showing(), engine::AdHandle{}) << "the cooldown stands while the game clock does";
  engine::Time::SetTimeScale(1.0f);
  // 1.5 s and 59 s make 60.5 s of game time. The 120 s stepped at time scale 0 add nothing.
  PlayerLoop::StepSeconds(59.0f, 0.25f);  // over 60 s since the show, with the 1.5 s above
  manager->ShowInterstitial(a.Interstitial());
  manager->ShowInterstitial(a.Interstitial());
  EXPECT_EQ(ads->Showing(), engine::AdHandle{});
  manager->ShowInterstitial(a.Interstitial());
  EXPECT_NE(ads->Showing(), engine::AdHandle{}) << "again after two passed over";
  // Seven calls so far, one more for the request with the clock stopped and two for those passed
  // over. The request showing now is not answered yet.
  EXPECT_EQ(a.calls, 10);
}

// Banner.

TEST_F(AdsTest, TheBannerLoadsRetriesOnGameTimeAndFollowsTheFlags) {
  Install(EBackEnd::Scripted);
  engine::Screen::SetSize(1440, 2880);
  ads->SetBannerHeightInPixels(150.0f);
  // Without automatic showing, a loaded banner stays hidden until ShowBanner(true).
  Start({{"_autoShowBanner", false}});
  PlayerLoop::StepSeconds(1.0f, 0.25f);
  ASSERT_EQ(ads->Calls().back(), "LoadBanner");
  engine::AdHandle banner = ads->LastBanner();
  ASSERT_EQ(ads->PendingBannerLoads(banner), 1u);

  ads->FailBanner(banner);
  engine::Time::SetTimeScale(0.0f);
  PlayerLoop::StepSeconds(120.0f, 0.5f);
  EXPECT_EQ(ads->PendingBannerLoads(banner), 0u) << "no retry while the game clock stands";
  engine::Time::SetTimeScale(1.0f);
  // Frames of 0.25 s add up without rounding error, so the retry can be pinned to the frame that
  // completes 60 s: none at 59.75, one at 60.
  PlayerLoop::StepSeconds(59.75f, 0.25f);
  EXPECT_EQ(ads->PendingBannerLoads(banner), 0u);
  PlayerLoop::Step(0.25f);
  EXPECT_EQ(ads->PendingBannerLoads(banner), 1u) << "a minute later";

  ads->FillBanner(banner);
  EXPECT_TRUE(manager->IsBannerLoaded());
  EXPECT_FALSE(ads->IsBannerVisible(banner)) << "not allowed yet";
  // A hidden banner takes up no room, so layouts get a height of 0 although one is loaded.
  EXPECT_EQ(manager->GetBannerHeight(), 0.0f);
  manager->ShowBanner(true);
  EXPECT_TRUE(ads->IsBannerVisible(banner));
  EXPECT_TRUE(manager->IsBannerShowing());
  EXPECT_EQ(manager->GetBannerHeightInPixels(), 150.0f);
  // On this screen 150 pixels come out as 300 in the other height, two units to a pixel.
  EXPECT_EQ(manager->GetBannerHeight(), 300.0f);

  // The getters follow the flag at once, while the network's banner stays up until UpdateBanner
  // runs.
  RemoveAds(true);
  EXPECT_FALSE(manager->IsBannerShowing());
  EXPECT_EQ(manager->GetBannerHeightInPixels(), 0.0f);
  EXPECT_EQ(manager->GetBannerHeight(), 0.0f);
  EXPECT_TRUE(ads->IsBannerVisible(banner)) << "the flag takes effect at the next update";
  manager->UpdateBanner();
  EXPECT_FALSE(ads->IsBannerVisible(banner));
  RemoveAds(false);
  // With ads allowed again, the show flag alone has to keep the banner hidden.
  manager->ShowBanner(false);
  EXPECT_FALSE(ads->IsBannerVisible(banner));
}

// Rewarded reloads.

TEST_F(AdsTest, VideosLoadAgainASecondAfterTheEndAndAMinuteAfterAFailureOnGameTime) {
  Install(EBackEnd::Scripted);
  Start();
  ads->FillLoad(EAdFormat::Rewarded);
  manager->ShowVideo(nullptr);
  ads->CloseAd();
  EXPECT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 0u);
  engine::Time::SetTimeScale(0.0f);
  // Five seconds of frames, well over the one-second wait, but none of it is game time.
  PlayerLoop::StepFrames(20, 0.25f);
  EXPECT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 0u) << "nothing counts while the game clock stands";
  engine::Time::SetTimeScale(1.0f);
  // The wait starts over from nothing: 0.75 s is still too early and the fourth frame completes
  // the second.
  PlayerLoop::StepFrames(3, 0.25f);
  EXPECT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 0u);
  PlayerLoop::Step(0.25f);
  ASSERT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 1u);

  ads->FailLoad(EAdFormat::Rewarded);
  // 239 frames are 59.75 s, one frame short of the minute that follows a failed load.
  PlayerLoop::StepFrames(239, 0.25f);
  EXPECT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 0u);
  PlayerLoop::Step(0.25f);
  EXPECT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 1u);
  ads->FillLoad(EAdFormat::Rewarded);
  EXPECT_TRUE(manager->IsVideoLoaded());
}

TEST_F(AdsTest, VideosIgnoreTheAdsOffFlagAndAnExpiredOneIsNotOffered) {
  Install(EBackEnd::Scripted);
  Start();
  RemoveAds(true);
  EXPECT_TRUE(manager->IsRemoveAds());
  ads->FillLoad(EAdFormat::Rewarded);
  Answers a;
  manager->ShowVideo(a.Video());
  ads->EarnReward();
  // The answer comes with the reward and does not wait for the close.
  EXPECT_EQ(a.values, (std::vector<bool>{true}));
  ads->CloseAd();

  // 1.25 s is past the one-second wait, so a load is pending for FillLoad.
  PlayerLoop::StepFrames(5, 0.25f);
  // FillLoad returns the handle of the ad it filled, which expires before anyone asks for it. The
  // request below then gets false at once and nothing is shown.
  ads->Expire(ads->FillLoad(EAdFormat::Rewarded));
  EXPECT_FALSE(manager->IsVideoLoaded());
  manager->ShowVideo(a.Video());
  EXPECT_EQ(a.values, (std::vector<bool>{true, false}));
  EXPECT_EQ(ads->Showing(), engine::AdHandle{});
}

// Held ads that can no longer be shown.

namespace {

const char* Name(EAdFormat f) {
  return f == EAdFormat::Banner ? "banner" : f == EAdFormat::Interstitial ? "interstitial" : "rewarded";
}

}  // namespace

TEST_F(AdsTest, AHeldAdFoundUnshowableIsReplacedInTheNextFrameWhateverItsKind) {
  for (EAdFormat format : {EAdFormat::Banner, EAdFormat::Interstitial, EAdFormat::Rewarded}) {
    SCOPED_TRACE(Name(format));
    Install(EBackEnd::Scripted);
    // The count is off so that the single interstitial request near the end shows its ad.
    Start({{"_interstitialCountInterval", 0}});
    PlayerLoop::StepSeconds(1.0f, 0.25f);  // the banner's first load
    const engine::AdHandle banner = ads->LastBanner();
    const bool isBanner = format == EAdFormat::Banner;
    // Banner loads are counted by banner handle and the others by format. This and the two lambdas
    // after it let one sequence of steps serve all three kinds.
    auto pending = [&] { return isBanner ? ads->PendingBannerLoads(banner) : ads->PendingLoads(format); };
    auto fill = [&] {
      if (!isBanner) return ads->FillLoad(format);
      ads->FillBanner(banner);
      return banner;
    };
    auto ready = [&] {
      return isBanner
                 ? ads->CanShowAd(banner)
                 : (format == EAdFormat::Interstitial ? manager->IsInterstitialLoaded() : manager->IsVideoLoaded());
    };
    engine::AdHandle held = fill();
    ASSERT_TRUE(ready());
    PlayerLoop::StepSeconds(10.0f, 0.25f);
    EXPECT_EQ(pending(), 0u) << "a good ad is kept";

    ads->Expire(held);
    // With the clock stopped, a replacement that waited on game time would never be requested.
    // Only the retry after a failed load waits.
    engine::Time::SetTimeScale(0.0f);
    PlayerLoop::Step(0.25f);
    EXPECT_EQ(pending(), 1u) << "loaded again at once, also while the game clock stands";
    engine::Time::SetTimeScale(1.0f);
    // A banner loads again under the same handle. The other kinds get a new ad, and the network no
    // longer knows the old handle.
    if (!isBanner) {
      EXPECT_EQ(ads->AdUnitId(held), nullptr) << "the expired ad is let go";
    }

    // A replacement that fails to load is tried again a minute later, not sooner.
    if (isBanner)
      ads->FailBanner(banner);
    else
      ads->FailLoad(format);
    PlayerLoop::StepSeconds(59.75f, 0.25f);
    EXPECT_EQ(pending(), 0u);
    PlayerLoop::Step(0.25f);
    ASSERT_EQ(pending(), 1u);
    fill();
    EXPECT_TRUE(ready());
    // A banner is not shown by request, so the part about an ad on screen does not apply to it.
    if (isBanner) continue;

    // The ad on screen cannot be shown again either, and is left alone until it ends.
    Answers a;
    if (format == EAdFormat::Interstitial)
      manager->ShowInterstitial(a.Interstitial());
    else
      manager->ShowVideo(a.Video());
    ASSERT_NE(ads->Showing(), engine::AdHandle{});
    PlayerLoop::StepSeconds(5.0f, 0.25f);
    // The showing ad cannot be shown again, but it must not be taken for an expired one: a
    // replacement requested now would mean that the manager had let go of an ad still on screen.
    EXPECT_EQ(pending(), 0u);
    ASSERT_TRUE(ads->CloseAd());
    EXPECT_EQ(a.calls, 1);
  }
}

TEST_F(AdsTest, OnTheLocalNetworkAdsThatExpireAreReplacedSoEverySlotKeepsServing) {
  engine::LocalAdSettings settings = Quick();
  // An ad that loads in 0.5 s and lasts 3 s gives a cycle of about 3.5 s, so ten seconds hold at
  // least two expiries.
  settings.banner.expireAfter = settings.interstitial.expireAfter = settings.rewarded.expireAfter = 3.0f;
  Install(EBackEnd::Local, settings);
  Start();
  ConsentAndLoad();
  // Whether each slot was seen without a showable ad, and with one again after that.
  struct Seen {
    bool lost = false;
    bool back = false;
    // `back` can be set only after `lost`, so an ad that simply never expired does not pass for a
    // replaced one.
    void Note(bool ready) {
      if (!ready)
        lost = true;
      else if (lost)
        back = true;
    }
  } banner, interstitial, video;
  for (int i = 0; i < 100; ++i) {  // ten seconds: each ad expires twice or more
    PlayerLoop::Step(0.1f);
    // Asked of the network and not of the manager, so the banner counts only when it is really
    // visible.
    banner.Note(local->VisibleBanner().has_value());
    interstitial.Note(manager->IsInterstitialLoaded());
    video.Note(manager->IsVideoLoaded());
  }
  for (const Seen* s : {&banner, &interstitial, &video}) {
    EXPECT_TRUE(s->lost) << "the ad expired";
    EXPECT_TRUE(s->back) << "and was replaced";
  }
}

// Test devices and helpers.

TEST_F(AdsTest, TheDevelopersDeviceAndTheListedOnesAreTestDevicesEachOnce) {
  std::filesystem::create_directories(folder / "settings");
  std::ofstream(folder / "settings" / "Ads.json")
      << R"({"DevicesID": ["other", "abc", "abc"], "TestDevicesID": ["HASHED", "HASHED", "900150983CD24FB0D6963F7D28E17F72"]})";
  // Start reads the settings file by a path relative to this root, so the root is set first and
  // put back afterwards.
  engine::Assets::SetRoot(folder);
  // This id also stands twice in DevicesID, and its digest is in TestDevicesID, so the device is
  // named four times and must come out once. "other" is not this device and adds nothing to the
  // result.
  engine::SystemInfo::SetDeviceUniqueIdentifier("abc");
  Install(EBackEnd::Scripted);
  Start({{"_data", "settings/Ads.json"}});
  engine::SystemInfo::SetDeviceUniqueIdentifier("");
  engine::Assets::SetRoot({});
  const std::vector<std::string> expected{"90DAD17FCFF9DC007EECF3757E79146E", "HASHED"};
  EXPECT_EQ(manager->GetFinalTestDevicesID(), expected);
  // The consent service and the ad network have to be given the same list as the manager reports.
  EXPECT_EQ(consent->LastParameters().testDeviceHashedIds, expected);
  EXPECT_EQ(ads->TestDeviceIds(), expected);
}

TEST(AdvertiseDataTest, AFileOfTheWrongShapeIsReportedByMemberAndTheRestRead) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / "hn-advertise-data-test.json";
  // Three faults, one error each: BannerID is a number, DevicesID holds a number, and Colour is no
  // known member. One bad element discards the whole list, while VideoIDAndroid is still read.
  std::ofstream(file) << R"({"VideoIDAndroid": "v", "BannerID": 3, "DevicesID": ["a", 1], "Colour": "red"})";
  engine::LogCapture log;
  std::shared_ptr<AdvertiseData> data = AdvertiseData::LoadFile(file);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->VideoIDAndroid, "v");
  EXPECT_EQ(data->BannerID, "");
  EXPECT_TRUE(data->DevicesID.empty());
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 3);
  // Valid JSON, but no object at the top, so there is nothing to read members from and no data is
  // returned.
  std::ofstream(file) << "[1, 2]";
  EXPECT_FALSE(AdvertiseData::LoadFile(file));
  std::filesystem::remove(file);
}

TEST_F(AdsTest, TheTestDeviceIdIsTheUpperCaseDigestOfTheDeviceId) {
  engine::SystemInfo::SetDeviceUniqueIdentifier("abc");
  // The test of the device lists above relies on this same pair of id and digest, so a change to
  // the digest breaks both.
  EXPECT_EQ(HelperAdMob::GetTestDeviceID(), "90DAD17FCFF9DC007EECF3757E79146E");
  engine::SystemInfo::SetDeviceUniqueIdentifier("");
}
