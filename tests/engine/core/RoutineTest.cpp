/*
 * Runs coroutines owned by a component and checks in which frame they resume. The Runner's
 * routines append marks as they pass their waits, and the tests step the player loop with chosen
 * frame lengths and compare the marks. Covered are waits on game time and real time, nesting,
 * conditions, the ways a routine ends early, and how physics steps follow scaled time.
 */
#include "CoreFixture.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

using namespace engine;
using testing_core::CoreTest;

namespace {
struct Runner : Component {
  std::vector<std::string> marks;
  Routine GameSeconds(float s) {
    marks.push_back("begin");
    co_await WaitForSeconds{s};
    marks.push_back("game");
  }
  Routine RealSeconds(float s) {
    co_await WaitForSecondsRealtime{s};
    marks.push_back("real");
  }
  Routine Inner() {
    marks.push_back("inner-begin");
    co_await NextFrame();
    marks.push_back("inner-end");
  }
  Routine Outer() {
    co_await Inner();
    marks.push_back("outer-end");
    co_await WaitForEndOfFrame{};
    marks.push_back("end-of-frame");
  }
  Routine Until(bool* flag) {
    // The lambda captures the pointer, so it sees later changes to the flag. The caller's bool
    // must outlive the routine.
    co_await WaitUntil{[flag] { return *flag; }};
    marks.push_back("until");
  }
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame();
      marks.push_back("tick");
    }
  }
};
}  // namespace

TEST_F(CoreTest, GameTimeWaitsPauseAtTimeScaleZeroRealTimeWaitsDoNot) {
  auto* r = SceneObject::Create("R")->AddComponent<Runner>();
  r->StartRoutine(r->GameSeconds(0.5f));
  r->StartRoutine(r->RealSeconds(0.5f));
  EXPECT_EQ(r->marks, (std::vector<std::string>{"begin"})) << "a routine runs at once up to its first wait";
  Time::SetTimeScale(0.0f);
  // Ten frames of 0.1 pass one second of real time but no game time at scale zero, so only the
  // realtime wait of 0.5 ends.
  PlayerLoop::StepFrames(10, 0.1f);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"begin", "real"}));
  Time::SetTimeScale(1.0f);
  // Four frames bring 0.4 seconds of game time, short of the 0.5 asked for. The fifth, below,
  // completes the wait.
  PlayerLoop::StepFrames(4, 0.1f);
  EXPECT_EQ(r->marks.size(), 2u);
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(r->marks.back(), "game");
}

TEST_F(CoreTest, NestedRoutinesEndOfFrameAndConditions) {
  auto* r = SceneObject::Create("R")->AddComponent<Runner>();
  bool flag = false;
  r->StartRoutine(r->Outer());
  r->StartRoutine(r->Until(&flag));
  EXPECT_EQ(r->marks, (std::vector<std::string>{"inner-begin"}));
  // A single frame carries the whole chain: Inner resumes and ends, Outer goes on without waiting
  // another frame, and its end-of-frame wait is met in that same frame. Until stays suspended
  // because the flag is still false.
  PlayerLoop::Step(0.01f);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"inner-begin", "inner-end", "outer-end", "end-of-frame"}));
  flag = true;
  PlayerLoop::Step(0.01f);
  EXPECT_EQ(r->marks.back(), "until");
  EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(CoreTest, RoutinesStopWithTheirOwnerAndOnRequest) {
  auto* o = SceneObject::Create("R");
  auto* r = o->AddComponent<Runner>();
  RoutineHandle h = r->StartRoutine(r->Forever());
  PlayerLoop::StepFrames(2, 0.01f);
  EXPECT_EQ(r->marks.size(), 2u);
  // Deactivating the owner ends the routine instead of pausing it. After reactivation the handle
  // is dead and no more ticks are added.
  o->SetActive(false);
  EXPECT_FALSE(Routines::IsRunning(h));
  o->SetActive(true);
  PlayerLoop::StepFrames(2, 0.01f);
  EXPECT_EQ(r->marks.size(), 2u) << "deactivation ends routines for good";

  h = r->StartRoutine(r->Forever());
  r->StopRoutine(h);
  EXPECT_FALSE(Routines::IsRunning(h));
  h = r->StartRoutine(r->Forever());
  DestroyImmediate(o);
  EXPECT_FALSE(Routines::IsRunning(h));

  auto* t = SceneObject::Create("T")->AddComponent<Runner>();
  LogCapture log;
  RoutineHandle th = t->StartRoutine(t->Throws());
  // The routine throws when this frame resumes it. The error is logged and the routine counts as
  // ended, and the exception does not reach the caller of Step.
  PlayerLoop::Step(0.01f);
  EXPECT_FALSE(Routines::IsRunning(th));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "routine failed"));
}

TEST_F(CoreTest, PhysicsStepsFollowGameTime) {
  struct Counter : Component {
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
  };
  auto* c = SceneObject::Create("C")->AddComponent<Counter>();
  Time::SetFixedDeltaTime(0.02f);
  // Ten frames of 0.01 make 0.1 seconds of game time, which holds five fixed steps of 0.02.
  PlayerLoop::StepFrames(10, 0.01f);
  EXPECT_EQ(c->steps, 5);
  Time::SetTimeScale(0.0f);
  PlayerLoop::StepFrames(10, 0.01f);
  EXPECT_EQ(c->steps, 5);
  // Frames and real time keep counting at scale zero: 20 frames and 0.2 seconds, against 0.1
  // seconds of game time.
  EXPECT_EQ(Time::FrameCount(), 20);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.2, 1e-6);
  EXPECT_NEAR(Time::GameTime(), 0.1, 1e-6);
}
