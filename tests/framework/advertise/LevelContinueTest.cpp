/*
 * Ties the level, the ad manager and the local network together in one run, recording each state
 * entered so that the order of the whole path can be compared at the end. Time moves only when the
 * test steps it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "framework/level/LevelManager.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

using namespace framework;
using namespace testing_ads;
using engine::PlayerLoop;

// A level played over the local ad network: lost, continued by watching its rewarded video to the
// end, and won. The video stops game time and sound and gives them back; the level resumes paused.
TEST_F(AdsTest, ALostLevelContinuedThroughTheLocalNetworksVideoAndWon) {
  Install(EBackEnd::Local);
  Start();
  LevelManager* level = LevelManager::Instance();
  std::vector<std::string> states;
  engine::EventSubscription entered =
      LevelManager::OnStateEntered.Subscribe([&](ELevelState s) { states.emplace_back(ToString(s)); });
  engine::EventSubscription revived = LevelManager::OnRevived.Subscribe([&] { states.push_back("revived"); });
  UserDataManager::Instance()->GetData<UserData>()->SetFirstTimePlay(false);
  // The video must be loaded before the level is lost, or the loss would go past GameOver0 and
  // there would be nothing to continue with.
  ConsentAndLoad();
  ASSERT_TRUE(manager->IsVideoLoaded());

  level->Begin(false);
  PlayerLoop::StepSeconds(3.0f, 0.1f);
  level->SetProgressScore(40);
  level->SetProgressRatio(0.5f);
  level->Complete(false, 0.0f);
  ASSERT_EQ(level->GetState(), ELevelState::GameOver0);
  level->WatchAds();
  ASSERT_TRUE(local->Showing());
  EXPECT_EQ(local->Showing()->format, engine::EAdFormat::Rewarded);
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(engine::AudioListener::Pause());

  // Half of the 2 s video has passed, so about 1 s is left on the countdown.
  PlayerLoop::StepSeconds(1.0f, 0.1f);
  EXPECT_GT(local->Showing()->countdown, 0.5f);
  EXPECT_EQ(level->GetState(), ELevelState::WatchAds);
  // That makes 2.2 s in all, past the end. The countdown runs although the game's time scale is 0.
  PlayerLoop::StepSeconds(1.2f, 0.1f);
  EXPECT_TRUE(local->Showing()->rewardEarned);
  ASSERT_TRUE(local->Close());
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(level->GetState(), ELevelState::Pause) << "revived into a pause";
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the level's pause";
  EXPECT_FALSE(engine::AudioListener::Pause());
  EXPECT_EQ(level->GetProgressScore(), 40);
  EXPECT_EQ(level->GetProgressRatio(), 0.5f);

  level->Pause(false);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "the time scale from before the video";
  // A second's wait and a load of 0.5 s fit into these 2 s.
  PlayerLoop::StepSeconds(2.0f, 0.1f);
  EXPECT_TRUE(manager->IsVideoLoaded()) << "the next video loaded a second later";
  level->SetProgressScore(80);
  level->Complete(true, 0.0f);
  EXPECT_EQ(level->GetState(), ELevelState::Complete);
  EXPECT_EQ(UserDataManager::Instance()->GetData<UserData>()->GetLastScore(), 80);
  // The revival enters Play before Pause, so listeners see both.
  EXPECT_EQ(states, (std::vector<std::string>{"Play", "GameOver0", "WatchAds", "revived", "Play", "Pause", "Play",
                                              "Complete"}));
}
