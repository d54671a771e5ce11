#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Ads.h"
#include "engine/services/testing/ScriptedAdsSdk.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/advertise/AdvertiseUserData.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserDataManager.h"

using namespace framework;
using engine::EAdFormat;
using engine::PlayerLoop;

namespace {

class AdvertiseManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(true); }
  void TearDown() override {
    world.reset();  // while its store and ads back end are still in place
    engine::Prefs::SetStore(nullptr);
    engine::Ads::SetSdk(nullptr);
  }

  // The manager, in a world of its own, over the scripted back end or over the default one.
  void Start(bool scripted) {
    world.reset();
    world.emplace();
    RegisterFrameworkTypes();
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    ads = nullptr;
    if (scripted) {
      auto a = std::make_unique<engine::ScriptedAdsSdk>();
      ads = a.get();
      engine::Ads::SetSdk(std::move(a));
    } else {
      engine::Ads::SetSdk(nullptr);
    }
    engine::SceneManager::CreateScene("Main");
    manager = AdvertiseManager::Instance();
  }

  // Every result a video request reports.
  std::function<void(bool)> Record(std::vector<bool>& into) {
    return [&into](bool earned) { into.push_back(earned); };
  }

  std::optional<engine::World> world;
  engine::ScriptedAdsSdk* ads = nullptr;
  AdvertiseManager* manager = nullptr;
};

}  // namespace

TEST_F(AdvertiseManagerTest, WithoutAnAdNetworkEveryRequestEndsBeforeItReturns) {
  engine::LogCapture log;
  Start(false);
  PlayerLoop::StepSeconds(130.0f, 0.25f);  // failed loads are tried again meanwhile
  EXPECT_FALSE(manager->IsVideoLoaded());
  EXPECT_FALSE(manager->IsInterstitialLoaded());
  std::vector<bool> results;
  manager->ShowVideo(Record(results));
  EXPECT_EQ(results, (std::vector<bool>{false}));
  int closed = 0;
  manager->ShowInterstitial([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  manager->ShowInterstitial(nullptr);
  manager->ShowVideo(nullptr);
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 0);
}

TEST_F(AdvertiseManagerTest, EveryShownVideoEndsInExactlyOneResult) {
  struct Case {
    const char* name;
    std::function<void(engine::ScriptedAdsSdk&)> play;
    bool earned;
  };
  const Case cases[] = {
      {"rewarded, then closed",
       [](engine::ScriptedAdsSdk& a) {
         a.EarnReward();
         a.CloseAd();
       },
       true},
      {"closed before the reward", [](engine::ScriptedAdsSdk& a) { a.CloseAd(); }, false},
      {"failed to show", [](engine::ScriptedAdsSdk& a) { a.FailToShow(); }, false},
      {"a reward of nothing",
       [](engine::ScriptedAdsSdk& a) {
         a.EarnReward({"coin", 0.0});
         a.CloseAd();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(true);
    ASSERT_EQ(ads->Calls(), (std::vector<std::string>{"Initialize", "LoadRewarded"}));
    engine::AdHandle video = ads->FillLoad(EAdFormat::Rewarded);
    ASSERT_TRUE(manager->IsVideoLoaded());
    std::vector<bool> results;
    manager->ShowVideo(Record(results));
    ASSERT_EQ(ads->Showing(), video);
    EXPECT_TRUE(results.empty()) << "nothing before the video ends";
    c.play(*ads);
    EXPECT_EQ(results, (std::vector<bool>{c.earned}));
    EXPECT_FALSE(manager->IsVideoLoaded());
    EXPECT_EQ(ads->LiveAds(), 0u) << "the shown ad is freed";
  }
}

TEST_F(AdvertiseManagerTest, ANewRequestWhileAVideoPlaysReplacesTheFirstCallersCallback) {
  ads->FillLoad(EAdFormat::Rewarded);
  std::vector<bool> first;
  std::vector<bool> second;
  manager->ShowVideo(Record(first));
  manager->ShowVideo(Record(second));
  EXPECT_EQ(second, (std::vector<bool>{false})) << "the playing video cannot be shown again";
  ads->EarnReward();
  ads->CloseAd();
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second.size(), 1u);
}

TEST_F(AdvertiseManagerTest, VideosLoadAgainASecondAfterTheEndAndAMinuteAfterAFailureOnGameTime) {
  ads->FillLoad(EAdFormat::Rewarded);
  manager->ShowVideo(nullptr);
  ads->CloseAd();
  EXPECT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 0u);
  engine::Time::SetTimeScale(0.0f);
  PlayerLoop::StepFrames(20, 0.25f);
  EXPECT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 0u) << "nothing counts while the game clock stands";
  engine::Time::SetTimeScale(1.0f);
  PlayerLoop::StepFrames(3, 0.25f);
  EXPECT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 0u);
  PlayerLoop::Step(0.25f);
  ASSERT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 1u);

  ads->FailLoad(EAdFormat::Rewarded);
  PlayerLoop::StepFrames(239, 0.25f);
  EXPECT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 0u);
  PlayerLoop::Step(0.25f);
  EXPECT_EQ(ads->PendingLoads(EAdFormat::Rewarded), 1u);
  ads->FillLoad(EAdFormat::Rewarded);
  EXPECT_TRUE(manager->IsVideoLoaded());
}

TEST_F(AdvertiseManagerTest, VideosIgnoreTheAdsOffFlagAndAnExpiredOneIsNotOffered) {
  UserDataManager::Instance()->GetData<AdvertiseUserData>()->SetRemoveAds(true);
  EXPECT_TRUE(manager->IsRemoveAds());
  ads->FillLoad(EAdFormat::Rewarded);
  std::vector<bool> results;
  manager->ShowVideo(Record(results));
  ads->EarnReward();
  EXPECT_EQ(results, (std::vector<bool>{true}));
  ads->CloseAd();

  PlayerLoop::StepFrames(5, 0.25f);
  ads->Expire(ads->FillLoad(EAdFormat::Rewarded));
  EXPECT_FALSE(manager->IsVideoLoaded());
  manager->ShowVideo(Record(results));
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_EQ(ads->Showing(), engine::AdHandle{});
}
