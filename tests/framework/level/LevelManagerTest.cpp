/*
 * Drives the level manager through whole attempts and checks its states, its events and what
 * reaches the player's data and the preference store. Calls on `level` raise events that the
 * fixture's log keeps as text, so a test clears the log and compares the lines that follow, order
 * included. Countdowns move when frames are stepped, and videos load, pay out or close when the
 * scripted back end is told to. Two preparations decide the path: PlayedBefore makes Begin(false)
 * skip the tutorial, and LoadVideo before a loss brings the continue offer instead of a final
 * loss.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"
#include "framework/prefs/EncryptedPrefs.h"
#include "tests/framework/level/LevelFlowFixture.h"

using namespace framework;
using engine::PlayerLoop;
using engine::Time;
using Lines = std::vector<std::string>;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class LevelManagerTest : public testing_level::LevelFlowTest {};

}  // namespace

TEST_F(LevelManagerTest, FreshInstallStartsHomeAndTheFirstBeginRunsTheTutorialOnce) {
  EXPECT_EQ(level->GetState(), ELevelState::Home);
  EXPECT_EQ(level->GetProgressLevel(), 1);
  // The log subscribes before the level manager is first asked for, so it also hears the manager's
  // own start from None to Home.
  EXPECT_EQ(events->lines, (Lines{"exit:None", "enter:Home", "level:1"}));
  EXPECT_EQ(level->GetWaitTime(), 0.0f) << "no offer is armed before the first Begin or Home";

  // The first-time flag is still set, so a plain Begin goes to the tutorial and clears the flag.
  // Asking for the tutorial with Begin(true) is what makes it manual.
  level->Begin(false);
  EXPECT_EQ(level->GetState(), ELevelState::Tutorial);
  EXPECT_FALSE(level->IsManualTutorial());
  EXPECT_FALSE(user->GetFirstTimePlay());
  // The fallback is true, so false can come only from a stored value.
  EXPECT_FALSE(EncryptedPrefs::GetBool(UserData::FIRST_TIME_PLAY_KEY, true)) << "stored at once";
  EXPECT_EQ(level->GetWaitTime(), 5.0f);
  EXPECT_EQ(level->GetWaitTimeRatio(), 1.0f);

  level->Home();
  // The flag is now cleared, so the same call that ran the tutorial before leads to Play.
  level->Begin(false);
  EXPECT_EQ(level->GetState(), ELevelState::Play);
  level->Begin(true);
  EXPECT_EQ(level->GetState(), ELevelState::Tutorial);
  EXPECT_TRUE(level->IsManualTutorial());
  EXPECT_EQ(events->States(), (Lines{"exit:None", "enter:Home", "exit:Home", "enter:Tutorial", "exit:Tutorial",
                                     "enter:Home", "exit:Home", "enter:Play", "exit:Play", "enter:Tutorial"}));
}

TEST_F(LevelManagerTest, WinOfTheHighestLevelUnlocksTheNextAndAnOlderWinKeepsItsStars) {
  PlayedBefore();
  for (auto [n, stars] : {std::pair{1, 3}, {2, 3}, {3, 1}, {4, 0}}) levels->UpdateLevel(n, stars);
  // Home without a number moves from level 1 to the highest recorded level, 4.
  level->Home();
  ASSERT_EQ(level->GetProgressLevel(), 4);

  level->Begin(false);
  level->SetProgressStar(2);
  level->SetProgressScore(120);
  // The win stores 2 stars for level 4 and adds level 5 with 0, so there are five records.
  level->Complete(true, 0.0f);
  EXPECT_EQ(level->GetState(), ELevelState::Complete);
  EXPECT_EQ(level->GetProgressRatio(), 1.0f);
  EXPECT_EQ(levels->GetStar(4), 2);
  EXPECT_EQ(levels->GetStar(5), 0);
  EXPECT_EQ(levels->Datas().size(), 5u);
  EXPECT_EQ(level->GetHighestLevel(), 5);
  // 3 + 3 + 1 + 2 + 0 = 9 over levels 1 to 5.
  EXPECT_EQ(level->GetTotalStar(), 9);
  EXPECT_EQ(user->GetLastScore(), 120);
  // A separate object loads from the store, so these checks cover what was saved and not just what
  // is in memory.
  LevelUserData stored;
  stored.Load();
  EXPECT_EQ(stored.GetHighestLevel(), 5);
  EXPECT_EQ(stored.GetStar(4), 2);

  // Level 2 already has 3 stars and is not the highest, so a win with 1 star must change neither
  // its record nor the number of levels.
  level->Home(2);
  level->Begin(false);
  level->SetProgressStar(1);
  level->Complete(true, 0.0f);
  EXPECT_EQ(level->GetState(), ELevelState::Complete);
  EXPECT_EQ(levels->GetStar(2), 3) << "the better record stays";
  EXPECT_EQ(level->GetHighestLevel(), 5) << "an older level unlocks nothing";
  EXPECT_EQ(levels->Datas().size(), 5u);
}

TEST_F(LevelManagerTest, ScoreCarriesOverFromAWonLevelAndRestartsAfterALoss) {
  PlayedBefore();
  level->Begin(false);
  level->SetProgressScore(120);
  level->Complete(true, 0.0f);
  level->Begin(false);  // straight on to the next level
  EXPECT_EQ(level->GetProgressScore(), 120);
  level->Complete(true, 0.0f);
  // The score has to survive both ways on from a win: straight into the next Begin, as above, and
  // by way of the home screen.
  level->Home();
  EXPECT_EQ(level->GetProgressScore(), 120);
  level->Begin(false);
  EXPECT_EQ(level->GetProgressScore(), 120);

  level->Complete(false, 0.0f);  // no video loaded: lost for good at once
  EXPECT_EQ(level->GetState(), ELevelState::GameOver1);
  EXPECT_EQ(user->GetLastScore(), 120);
  // The loss recorded 120 as the last score, and the new attempt starts from 0. The best score is
  // kept apart and stays.
  level->Begin(false);
  EXPECT_EQ(level->GetProgressScore(), 0);
  EXPECT_EQ(user->GetBestScore(), 120);
}

TEST_F(LevelManagerTest, BestScoreIsRaisedAndStoredBeforeTheScoreEvent) {
  user->SetBestScore(100);
  std::vector<std::int64_t> best;
  std::vector<std::int64_t> stored;
  // The listener reads memory and store while the event is being raised, so a best score written
  // after the event would show up here as the old value.
  Listen(LevelManager::OnProgressScoreChanged, [&](std::int64_t) {
    best.push_back(user->GetBestScore());
    stored.push_back(EncryptedPrefs::GetLong(UserData::BEST_SCORE_KEY, 0));
  });
  // 60 is below the best of 100 and leaves it alone; 150 raises it. The second 150 is no change
  // and raises no event, hence two entries.
  level->SetProgressScore(60);
  level->SetProgressScore(150);
  level->SetProgressScore(150);
  EXPECT_EQ(best, (std::vector<std::int64_t>{100, 150}));
  EXPECT_EQ(stored, best);
}

TEST_F(LevelManagerTest, ContinueOfferCountsDownOnGameTimeAndRunsOutWithoutRecordingTheScore) {
  PlayedBefore();
  LoadVideo();
  level->Begin(false);
  level->SetProgressScore(50);
  level->Complete(false, 0.0f);
  ASSERT_EQ(level->GetState(), ELevelState::GameOver0);
  EXPECT_EQ(user->GetLastScore(), 0) << "the attempt is not over yet";
  EXPECT_EQ(level->GetWaitTimeRatio(), 1.0f);

  // Four frames take 1 s off the 5 s offer: 4 s are left, a ratio of 4 / 5 = 0.8.
  PlayerLoop::StepFrames(4, 0.25f);
  EXPECT_EQ(level->GetWaitTime(), 4.0f);
  EXPECT_FLOAT_EQ(level->GetWaitTimeRatio(), 0.8f);
  Time::SetTimeScale(0.0f);
  PlayerLoop::StepFrames(8, 0.25f);
  EXPECT_EQ(level->GetWaitTime(), 4.0f) << "frozen while the game clock stands";
  Time::SetTimeScale(1.0f);
  // Fifteen frames take 3.75 s off the 4 s, leaving 0.25 s, so the offer ends on exactly the next
  // frame.
  PlayerLoop::StepFrames(15, 0.25f);
  EXPECT_EQ(level->GetState(), ELevelState::GameOver0);
  events->lines.clear();
  PlayerLoop::Step(0.25f);
  EXPECT_EQ(level->GetState(), ELevelState::GameOver1);
  EXPECT_EQ(level->GetWaitTimeRatio(), 0.0f);
  EXPECT_EQ(events->lines, (Lines{"exit:GameOver0", "enter:GameOver1"}));
  // Running out leaves the last score at 0, unlike a refusal through CancelToWatchAds, which
  // records it.
  EXPECT_EQ(user->GetLastScore(), 0);
}

TEST_F(LevelManagerTest, WithoutACountdownTheOfferWaitsForTheAnswer) {
  // Set before Begin, since Begin arms the wait time. With 0 there is no countdown: 25 s of frames
  // end nothing, and the ratio reads 1 although the full wait is zero.
  engine::SceneFile::LoadFields(*level, {{"_watchAdsWaitTime", 0.0}});
  PlayedBefore();
  LoadVideo();
  level->Begin(false);
  level->SetProgressScore(40);
  level->Complete(false, 0.0f);
  PlayerLoop::StepFrames(100, 0.25f);
  EXPECT_EQ(level->GetState(), ELevelState::GameOver0);
  EXPECT_EQ(level->GetWaitTimeRatio(), 1.0f);
  level->CancelToWatchAds();
  EXPECT_EQ(level->GetState(), ELevelState::GameOver1);
  EXPECT_EQ(user->GetLastScore(), 40);
}

TEST_F(LevelManagerTest, EarnedContinueRevivesIntoPauseAndASecondLossEndsTheAttempt) {
  PlayedBefore();
  LoadVideo();
  level->Begin(false);
  level->SetProgressScore(80);
  level->SetProgressRatio(0.5f);
  level->Complete(false, 0.0f);
  ASSERT_EQ(level->GetState(), ELevelState::GameOver0);
  events->lines.clear();

  level->WatchAds();
  EXPECT_EQ(level->GetState(), ELevelState::WatchAds);
  ASSERT_EQ(ads->Showing(), video);
  // The reward alone revives, before the ad is closed. The flow passes through Play and stops in
  // Pause, so the clock stands until the player resumes, and score and ratio are kept.
  ads->EarnReward();
  EXPECT_EQ(events->lines, (Lines{"exit:GameOver0", "enter:WatchAds", "revived", "exit:WatchAds", "enter:Play",
                                  "exit:Play", "enter:Pause"}));
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_EQ(level->GetProgressScore(), 80);
  EXPECT_EQ(level->GetProgressRatio(), 0.5f);
  ads->CloseAd();
  EXPECT_EQ(events->lines.size(), 7u) << "the close after the reward changes nothing";

  level->Pause(false);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  PlayerLoop::StepFrames(5, 0.25f);  // the next video is asked for a second after the close
  ASSERT_FALSE(ads->FillLoad(engine::EAdFormat::Rewarded).IsNone());
  ASSERT_TRUE(AdvertiseManager::Instance()->IsVideoLoaded());
  // A video is loaded again, so it is the continue already used that sends this loss to GameOver1,
  // not a missing video.
  level->Complete(false, 0.0f);
  EXPECT_EQ(level->GetState(), ELevelState::GameOver1) << "one continue per attempt";
  EXPECT_EQ(user->GetLastScore(), 80);
}

TEST_F(LevelManagerTest, EveryOtherEndOfTheOfferLosesForGoodAndRecordsTheScore) {
  struct Case {
    const char* name;
    std::function<void()> answer;
    Lines states;  // after GameOver0
  };
  const Lines viaVideo{"exit:GameOver0", "enter:WatchAds", "exit:WatchAds", "enter:GameOver1"};
  const Lines direct{"exit:GameOver0", "enter:GameOver1"};
  // The answers capture `this` and not the pointers, because Install replaces `level`, `ads` and
  // `video` before each case; copies taken here would dangle.
  const std::vector<Case> cases{
      {"refused", [this] { level->CancelToWatchAds(); }, direct},
      {"closed before the reward",
       [this] {
         level->WatchAds();
         ads->CloseAd();
       },
       viaVideo},
      {"failed to show",
       [this] {
         level->WatchAds();
         ads->FailToShow();
       },
       viaVideo},
      {"a reward of nothing",
       [this] {
         level->WatchAds();
         // An amount of 0 counts as no reward, so the attempt is lost just as when the video is
         // closed early.
         ads->EarnReward({"coin", 0.0});
         ads->CloseAd();
       },
       viaVideo},
      {"expired while offered",
       [this] {
         // The video goes away during the offer. WatchAds is still entered and left at once for
         // GameOver1, with no ad event needed.
         ads->Expire(video);
         level->WatchAds();
       },
       viaVideo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new installation for each case, so that neither a used video nor a recorded score carries
    // over from the one before.
    Install();
    PlayedBefore();
    LoadVideo();
    level->Begin(false);
    level->SetProgressScore(70);
    level->Complete(false, 0.0f);
    ASSERT_EQ(level->GetState(), ELevelState::GameOver0);
    events->lines.clear();
    c.answer();
    EXPECT_EQ(events->States(), c.states);
    EXPECT_EQ(user->GetLastScore(), 70);
    EXPECT_EQ(level->GetState(), ELevelState::GameOver1);
    // The attempt is over by now, so both answers must leave the states as they are.
    level->WatchAds();
    level->CancelToWatchAds();
    EXPECT_EQ(events->States(), c.states) << "the offer's answers do nothing outside GameOver0";
  }
}

TEST_F(LevelManagerTest, EveryStateChangeIsAnExitThenAnEnterAndFlushesTheStore) {
  PlayedBefore();
  LoadVideo();
  events->lines.clear();
  // Flushes from the start are already counted, so the end of the test compares the difference.
  int flushes = store->FlushCount();

  level->Begin(true);
  level->Home();
  level->Begin(false);
  level->Pause(true);
  level->Pause(false);
  level->Complete(true, 0.5f);
  // Two frames of 0.25 s use up the 0.5 s delay and take BeforeComplete to Complete.
  PlayerLoop::StepFrames(2, 0.25f);
  level->Home();
  level->Begin(false);
  level->Complete(false, 0.0f);
  level->WatchAds();
  // One call gives two changes, WatchAds to Play and Play to Pause, and each is logged and
  // flushed.
  ads->EarnReward();
  level->Pause(false);
  level->Complete(false, 0.0f);
  level->Home();

  // Seventeen states make sixteen changes, so 32 lines and 16 flushes are expected. A new step
  // above needs its states added here in the same order.
  const std::vector<std::string> path{"Home",           "Tutorial", "Home", "Play",      "Pause",     "Play",
                                      "BeforeComplete", "Complete", "Home", "Play",      "GameOver0", "WatchAds",
                                      "Play",           "Pause",    "Play", "GameOver1", "Home"};
  Lines expected;
  for (std::size_t i = 1; i < path.size(); ++i) {
    expected.push_back("exit:" + path[i - 1]);
    expected.push_back("enter:" + path[i]);
  }
  EXPECT_EQ(events->States(), expected);
  EXPECT_EQ(store->FlushCount() - flushes, static_cast<int>(path.size() - 1));
  // Equal contents mean that nothing was written after the last flush and left unsaved.
  EXPECT_EQ(store->FlushedEntries(), store->Entries());
}

TEST_F(LevelManagerTest, ResetAllForgetsTheFlowSilentlyAndTheNextHomeIsAnnounced) {
  PlayedBefore();
  int flushes = store->FlushCount();
  level->Home();
  EXPECT_TRUE(events->lines.size() == 3u && store->FlushCount() == flushes) << "home on the home screen is no change";

  level->Begin(false);
  level->SetProgressScore(30);
  // A scale other than 1 shows that ResetAll sets the clock to 1 and does not give back the scale
  // from before the pause.
  Time::SetTimeScale(0.5f);
  level->Pause(true);
  events->lines.clear();
  flushes = store->FlushCount();
  level->ResetAll();
  EXPECT_EQ(level->GetState(), ELevelState::None);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  // Going to None raises no exit or enter line; the score falling from 30 to 0 is the one event.
  EXPECT_EQ(events->lines, (Lines{"score:0"}));
  EXPECT_EQ(store->FlushCount(), flushes) << "entering None flushes nothing";

  level->Home();
  EXPECT_EQ(events->States(), (Lines{"exit:None", "enter:Home"}));
  EXPECT_EQ(store->FlushCount(), flushes + 1);
}

TEST_F(LevelManagerTest, PauseActsOnlyInPlayAndTheReturnToTheForegroundPausesPlay) {
  PlayedBefore();
  // The flow is on the home screen, where neither a pause request nor a trip to the background may
  // change the state.
  level->Pause(true);
  level->Pause(false);
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  EXPECT_EQ(level->GetState(), ELevelState::Home);

  level->Begin(false);
  // Half speed tells a restored scale apart from a plain reset to 1.
  Time::SetTimeScale(0.5f);
  engine::Application::SetPaused(true);
  EXPECT_EQ(level->GetState(), ELevelState::Play) << "going to the background does nothing";
  engine::Application::SetPaused(false);
  EXPECT_EQ(level->GetState(), ELevelState::Pause);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  // Already paused: another background trip and another Pause(true) must not save the present
  // scale of 0, or resuming would leave the clock standing instead of at 0.5.
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  level->Pause(true);
  EXPECT_EQ(level->GetState(), ELevelState::Pause);
  level->Pause(false);
  EXPECT_EQ(level->GetState(), ELevelState::Play);
  EXPECT_EQ(Time::TimeScale(), 0.5f);

  level->Pause(true);
  level->Home();
  EXPECT_EQ(Time::TimeScale(), 0.5f) << "home from a pause gives the clock back";

  engine::SceneFile::LoadFields(*level, {{"_autoPause", false}});
  level->Begin(false);
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  EXPECT_EQ(level->GetState(), ELevelState::Play);
}

TEST_F(LevelManagerTest, DelayedCompletionWaitsOnGameTimeAndResetAllDropsIt) {
  PlayedBefore();
  level->Begin(false);
  level->Complete(false, 1.0f);
  EXPECT_EQ(level->GetState(), ELevelState::BeforeComplete);
  // 0.75 s of the 1 s delay pass, the ten frames at scale 0 add nothing, and one more frame of
  // 0.25 s completes it. No video is loaded, so the loss is final.
  PlayerLoop::StepFrames(3, 0.25f);
  Time::SetTimeScale(0.0f);
  PlayerLoop::StepFrames(10, 0.25f);
  EXPECT_EQ(level->GetState(), ELevelState::BeforeComplete);
  Time::SetTimeScale(1.0f);
  PlayerLoop::Step(0.25f);
  EXPECT_EQ(level->GetState(), ELevelState::GameOver1);

  level->Begin(false);
  level->Complete(true, 1.0f);
  // Dropped while the win is still waiting. The eight frames below make 2 s, twice the delay, so a
  // win left pending would show.
  level->ResetAll();
  level->Home();
  PlayerLoop::StepFrames(8, 0.25f);
  EXPECT_EQ(level->GetState(), ELevelState::Home);
  EXPECT_EQ(level->GetHighestLevel(), 1) << "the dropped win recorded nothing";
}

TEST_F(LevelManagerTest, PlayTimeIsCreditedAtMostOneSecondAFrameAndOnlyInPlay) {
  PlayedBefore();
  // Raised so that the 2.5 s frame reaches the level manager whole instead of being cut by the
  // clock.
  Time::SetMaximumDeltaTime(10.0f);
  level->Begin(false);
  // One second is credited and 1.5 s stay over, while the level's own time counts the full 2.5 s.
  // The next 0.25 s makes 1.75 s: one more second is credited and 0.75 s remains, then 0.875 s.
  PlayerLoop::Step(2.5f);
  EXPECT_EQ(user->GetPlayTime(), 1);
  EXPECT_EQ(level->GetProgressTimeLapse(), 2.5f);
  PlayerLoop::Step(0.25f);
  EXPECT_EQ(user->GetPlayTime(), 2);
  PlayerLoop::Step(0.125f);
  EXPECT_EQ(user->GetPlayTime(), 2);

  level->Home();
  PlayerLoop::Step(5.0f);
  EXPECT_EQ(user->GetPlayTime(), 2);
  EXPECT_EQ(level->GetProgressTimeLapse(), 0.0f);
  level->Begin(false);
  // 0.875 + 0.125 = 1 s, which gives the third second. The 5 s on the home screen added nothing.
  PlayerLoop::Step(0.125f);
  EXPECT_EQ(user->GetPlayTime(), 3) << "the remainder carries over between levels";
  EXPECT_EQ(EncryptedPrefs::GetLong(UserData::PLAY_TIME_KEY, 0), 3);
}

TEST_F(LevelManagerTest, AVideoEndingAfterTheFlowMovedOnChangesNothing) {
  PlayedBefore();
  LoadVideo();
  level->Begin(false);
  level->Complete(false, 0.0f);
  level->WatchAds();
  // The ad is still showing when the flow is reset, so its reward and close arrive in Home and
  // must neither revive nor raise an event.
  level->ResetAll();  // the data were replaced while the video played
  level->Home();
  events->lines.clear();
  ads->EarnReward();
  ads->CloseAd();
  EXPECT_EQ(level->GetState(), ELevelState::Home);
  EXPECT_TRUE(events->lines.empty());
}

TEST_F(LevelManagerTest, APayloadLeftByPlayIsReadBackWholeByAnotherInstallation) {
  Time::SetMaximumDeltaTime(10.0f);
  // PlayedBefore is not called, so this Begin is the tutorial and the payload also holds the
  // cleared first-time flag.
  level->Begin(false);  // the tutorial, then three wins, an older level won again and a loss
  for (int i = 0; i < 3; ++i) {
    level->Home();
    level->Begin(false);
    PlayerLoop::Step(1.5f);
    // The score carries over after a win, so the three rounds end at 40, 80 and 120.
    level->SetProgressScore(level->GetProgressScore() + 40);
    level->Complete(true, 0.0f);
  }
  level->Home(1);
  level->Begin(false);
  level->Complete(true, 0.0f);
  level->Home();
  level->Begin(false);
  PlayerLoop::Step(1.0f);
  level->Complete(false, 0.0f);
  // Three wins unlock level 4. These checks make sure the payload holds real progress, since a
  // comparison of default data would prove little.
  ASSERT_EQ(levels->GetHighestLevel(), 4);
  ASSERT_GT(user->GetPlayTime(), 0);
  const std::string payload = UserDataManager::Instance()->SaveToString();

  // The payload is a string of its own and outlives the world that wrote it. The new installation
  // starts from an empty store, so saving the same text again shows that the load brought
  // everything back.
  Install();
  EXPECT_TRUE(UserDataManager::Instance()->LoadFromString(payload));
  EXPECT_EQ(UserDataManager::Instance()->SaveToString(), payload);
}
