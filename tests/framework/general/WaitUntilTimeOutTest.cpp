/*
 * Runs a coroutine that waits for a flag or a time-out and counts how often the flag is asked for.
 * Each test starts the wait on a component, steps the player loop by hand and reads the done flag
 * and the poll count. Frames of 0.25 s are exact in binary, so the time left reaches 0 without
 * rounding error.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "framework/general/WaitUntilTimeOut.h"

using engine::PlayerLoop;
using framework::WaitUntilTimeOut;

namespace {

class Waiter : public engine::Component {
 public:
  bool ready = false;
  bool done = false;
  int polls = 0;

  engine::Routine Wait(float timeOut) {
    // The wait object is a local of the coroutine, so it stays alive across the suspension; its
    // predicate reads this component, which must outlive the routine.
    WaitUntilTimeOut wait(
        [this] {
          ++polls;
          return ready;
        },
        timeOut);
    co_await wait;
    done = true;
  }
};

class WaitUntilTimeOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneManager::CreateScene("Test");
    waiter = engine::SceneObject::Create("Waiter")->AddComponent<Waiter>();
  }

  engine::World _world;
  Waiter* waiter = nullptr;
};

TEST_F(WaitUntilTimeOutTest, WithoutTimeOutItWaitsForThePredicateAlone) {
  // Zero and negative both mean no limit: 100 frames are 25 s of waiting without an end.
  for (float timeOut : {0.0f, -1.0f}) {
    waiter->ready = false;
    waiter->done = false;
    waiter->polls = 0;
    waiter->StartRoutine(waiter->Wait(timeOut));
    PlayerLoop::StepFrames(100, 0.25f);
    EXPECT_FALSE(waiter->done) << timeOut;
    EXPECT_EQ(waiter->polls, 100) << "asked once per frame";
    waiter->ready = true;
    PlayerLoop::Step(0.25f);
    EXPECT_TRUE(waiter->done) << timeOut;
  }
}

TEST_F(WaitUntilTimeOutTest, StopsOnTheFirstPollAfterTheFrameTimesReachTheTimeOut) {
  waiter->StartRoutine(waiter->Wait(1.0f));
  PlayerLoop::StepFrames(4, 0.25f);
  EXPECT_FALSE(waiter->done) << "the fourth poll takes the time left to 0 and still asks";
  EXPECT_EQ(waiter->polls, 4);
  PlayerLoop::Step(0.25f);
  EXPECT_TRUE(waiter->done);
  EXPECT_EQ(waiter->polls, 4) << "the time-out poll does not ask the predicate";
}

TEST_F(WaitUntilTimeOutTest, EndsEarlyWhenThePredicateHoldsAndRunsOnGameTime) {
  waiter->StartRoutine(waiter->Wait(1.0f));
  engine::Time::SetTimeScale(0.0f);
  PlayerLoop::StepFrames(20, 0.25f);
  EXPECT_FALSE(waiter->done) << "no time passes while the game is paused";
  engine::Time::SetTimeScale(1.0f);
  PlayerLoop::Step(0.25f);
  waiter->ready = true;
  PlayerLoop::Step(0.25f);
  EXPECT_TRUE(waiter->done);
  // 20 polls while paused, one after the clock resumes and one that finds the flag set. Pausing
  // stops the time-out, not the polling.
  EXPECT_EQ(waiter->polls, 22);
}

TEST(WaitUntilTimeOutAloneTest, AnEmptyPredicateIsLoggedAndNeverHolds) {
  engine::LogCapture log;
  WaitUntilTimeOut wait({}, 0.0f);
  EXPECT_TRUE(wait.KeepWaiting());
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 1);
}

}  // namespace
