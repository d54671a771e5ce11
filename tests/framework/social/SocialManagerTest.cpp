/*
 * Checks sign-in and the leaderboard loop of the social manager against a scripted games service,
 * an in-memory preference store and stepped time, so minutes pass without waiting. The manager
 * starts on its first `Instance()` call, signs in once a network is reachable, and then makes a
 * pass that loads the scores, stores the player's own entry and may report a better best score.
 * What a test scripts for the first attempt must therefore be set before that call or before the
 * network comes back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/gamesservices/GamesServices.h"
#include "engine/gamesservices/testing/ScriptedGamesServices.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/social/SocialManager.h"
#include "framework/social/SocialUserData.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

using namespace framework;
using engine::PlayerLoop;

namespace {

class SocialManagerTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so `world` already exists when the store, the client
  // and the scene are set up.
  SocialManagerTest() {
    RegisterFrameworkTypes();
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    auto s = std::make_unique<engine::ScriptedGamesServices>();
    services = s.get();
    engine::GamesServices::SetClient(std::move(s));
    engine::SceneManager::CreateScene("Main");
    user = UserDataManager::Instance()->GetData<UserData>();
    social = UserDataManager::Instance()->GetData<SocialUserData>();
    initialized = SocialManager::OnInitialized.Subscribe([this] { ++signIns; });
  }

  // The manager starts; its quiet sign-in is answered.
  SocialManager* Start() {
    // The sign-in and the first pass need frames to proceed, so the manager is handed back only
    // after three of them.
    SocialManager* m = SocialManager::Instance();
    PlayerLoop::StepFrames(3, 1.0f / 60.0f);
    return m;
  }
  int Loads() const { return services->Count("LoadScores:"); }
  int Reports() const { return services->Count("ReportScore:"); }

  engine::World world;
  engine::ScriptedGamesServices* services = nullptr;
  UserData* user = nullptr;
  SocialUserData* social = nullptr;
  int signIns = 0;
  // Declared last and so destroyed first, while `signIns`, which its handler writes to, still
  // exists.
  engine::EventSubscription initialized;
};

TEST_F(SocialManagerTest, OneLoopRunsOnGameTimeHoweverOftenThePlayerSignsIn) {
  SocialManager* manager = Start();
  ASSERT_TRUE(SocialManager::IsAuthenticated());
  EXPECT_EQ(signIns, 1);
  EXPECT_EQ(Loads(), 1);

  // Signed out by the platform, then back through the rank button: a second sign-in.
  services->SignOut();
  manager->ForceInit();
  PlayerLoop::StepFrames(3, 1.0f / 60.0f);
  ASSERT_TRUE(SocialManager::IsAuthenticated());
  EXPECT_EQ(signIns, 2);
  EXPECT_EQ(services->Count("ManuallyAuthenticate"), 1);

  // Little more than 59 seconds have passed since the first pass, so no load is due. The next two
  // seconds cross the 60-second mark, and a second loop started by the second sign-in would show
  // as an extra load.
  PlayerLoop::StepSeconds(59.0f, 0.25f);
  EXPECT_EQ(Loads(), 1);
  PlayerLoop::StepSeconds(2.0f, 0.25f);
  EXPECT_EQ(Loads(), 2) << "one pass a minute, not one per sign-in";

  // Game time stops: so does the loop; real time alone moves nothing.
  engine::Time::SetTimeScale(0.0f);
  // At normal speed 180 seconds would bring three more passes.
  PlayerLoop::StepSeconds(180.0f, 0.25f);
  EXPECT_EQ(Loads(), 2);
  engine::Time::SetTimeScale(1.0f);
  // The wait goes on from where it stood: the 61 seconds complete one more minute but not two, so
  // exactly one load is added.
  PlayerLoop::StepSeconds(61.0f, 0.25f);
  EXPECT_EQ(Loads(), 3);
}

TEST_F(SocialManagerTest, APassStoresTheOwnEntryAndSubmitsTheBestScoreOnlyWhenTheBoardHoldsLess) {
  // `reported` lists the scores expected to be submitted, while `score` and `rank` are what must
  // be stored locally afterwards.
  struct Case {
    const char* name;
    std::vector<engine::LeaderboardScore> board;
    bool loadFails;
    std::int64_t best;
    std::vector<std::int64_t> reported;
    std::int64_t score;
    int rank;
  };
  const std::vector<engine::LeaderboardScore> withMe{{"other", "O", 900, 1}, {"player-1", "Me", 100, 5}};
  // A best score is submitted when it is above the board's own entry, and a missing entry or board
  // counts as 0. So 150 against 100 is reported, 20 against nothing is reported, and 0 against
  // nothing is not. The stored score stays 100 in the second case, because it comes from the
  // loaded entry.
  const Case cases[] = {
      {"equal: nothing submitted", withMe, false, 100, {}, 100, 5},
      {"board behind: best submitted", withMe, false, 150, {150}, 100, 5},
      {"board ahead: nothing submitted", withMe, false, 40, {}, 100, 5},
      {"new to the board with a score", {{"other", "O", 900, 1}}, false, 20, {20}, 0, 0},
      {"new to the board without one", {}, false, 0, {}, 0, 0},
      {"no board at all", {}, true, 20, {20}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world for each case starts with a new manager and new user data, so no score or sign-in
    // carries over. Types, store and client have to be set up again for it.
    engine::World each;
    RegisterFrameworkTypes();
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    auto s = std::make_unique<engine::ScriptedGamesServices>();
    engine::ScriptedGamesServices* scripted = s.get();
    engine::GamesServices::SetClient(std::move(s));
    scripted->SetScores(c.board);
    scripted->SetScoresFail(c.loadFails);
    engine::SceneManager::CreateScene("Main");
    auto* data = UserDataManager::Instance();
    // Set before the manager starts, since its first pass already compares the best score with the
    // board.
    data->GetData<UserData>()->SetBestScore(c.best);
    SocialManager::Instance();
    PlayerLoop::StepFrames(4, 1.0f / 60.0f);
    EXPECT_EQ(scripted->ReportedScores(), c.reported);
    EXPECT_EQ(data->GetData<SocialUserData>()->GetScore(), c.score) << "a report leaves the stored score";
    EXPECT_EQ(data->GetData<SocialUserData>()->GetRank(), c.rank);
    engine::Prefs::SetStore(nullptr);
  }
}

TEST_F(SocialManagerTest, TheSignInWaitsForANetworkAndAFailureIsNotRetried) {
  services->SetReachability(engine::ENetworkReachability::NotReachable);
  SocialManager* manager = Start();
  PlayerLoop::StepSeconds(600.0f, 0.5f);
  EXPECT_EQ(services->Count("Authenticate"), 0);
  EXPECT_TRUE(manager->IsInitializing());
  manager->ForceInit();
  EXPECT_EQ(services->Count("ManuallyAuthenticate"), 0) << "an attempt is under way";

  // The refusal is scripted before the network returns, because the waiting attempt goes ahead in
  // the very next frames.
  services->SetAuthenticateResult(false);
  services->SetReachability(engine::ENetworkReachability::ReachableViaCarrierDataNetwork);
  PlayerLoop::StepFrames(3, 1.0f / 60.0f);
  EXPECT_FALSE(manager->IsInitializing());
  EXPECT_FALSE(SocialManager::IsAuthenticated());
  // Two minutes would be time enough for a retry or a pass of the loop to show.
  PlayerLoop::StepSeconds(120.0f, 0.5f);
  EXPECT_EQ(services->Count("Authenticate"), 1) << "no retry";
  EXPECT_FALSE(manager->IsSyncLoopRunning());

  // Signed out, every call answers at once.
  std::vector<std::string> heard;
  // No frame is stepped before `heard` is compared, so both callbacks must run inside the calls
  // themselves.
  manager->LoadScores([&](const auto& scores) { heard.push_back(scores ? "scores" : "none"); });
  manager->ReportScore(5, [&](bool ok) { heard.push_back(ok ? "reported" : "refused"); });
  EXPECT_EQ(heard, (std::vector<std::string>{"none", "refused"}));
  EXPECT_FALSE(manager->ShowLeaderboardUI());

  // The earlier failure does not block a manual attempt: ForceInit may be called again once the
  // previous attempt has ended.
  services->SetManualSignInStatus(engine::ESignInStatus::Canceled);
  manager->ForceInit();
  PlayerLoop::StepFrames(3, 1.0f / 60.0f);
  EXPECT_FALSE(SocialManager::IsAuthenticated()) << "only Success signs in";
  services->SetManualSignInStatus(engine::ESignInStatus::Success);
  manager->ForceInit();
  PlayerLoop::StepFrames(3, 1.0f / 60.0f);
  EXPECT_TRUE(manager->ShowLeaderboardUI());
  // One entry in all: the call refused while signed out left nothing behind.
  EXPECT_EQ(services->ShownLeaderboards(), (std::vector<std::string>{""}));
  EXPECT_TRUE(manager->IsSyncLoopRunning());
}

}  // namespace
