/*
 * Checks how work handed to the main-thread dispatcher is run by the player loop: in which pass,
 * in which order, on which thread and in which world. Tests queue actions or routines, then step
 * frames by hand, so nothing may run before the first step. Queues belong to a world; the static
 * calls use the current world's queues, while a held queue object reaches its own world from any
 * thread.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "framework/singleton/MainThreadDispatcher.h"

using namespace engine;
using framework::MainThreadDispatcher;

namespace {
// The world member is constructed before SetUp runs, so the scene and the dispatcher are created
// in it.
class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::CreateScene("Main");
    MainThreadDispatcher::Init();
  }

  World _world;
};

// Counts before it waits, so the first run already gives 1 and each later frame adds one. It never
// ends by itself, and the counter must outlive it.
Routine Ticks(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame();
  }
}
}  // namespace

TEST_F(DispatcherTest, ActionsFromTwoWorkersRunInAppendOrderOnTheMainThreadNextFrame) {
  std::mutex m;
  std::vector<int> appended;
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  auto work = [&](int base) {
    for (int i = 0; i < 100; ++i) {
      std::lock_guard<std::mutex> g(m);  // records the order in which the appends happened
      int v = base + i;
      appended.push_back(v);
      // The value is captured by copy because the action runs after the loop variable is gone. The
      // two result lists need no lock, since only the stepping thread writes them.
      MainThreadDispatcher::ExecuteInUpdate([&, v] {
        ran.push_back(v);
        threads.push_back(std::this_thread::get_id());
      });
    }
  };
  std::thread a(work, 0), b(work, 1000);
  a.join();
  b.join();
  // Both workers have finished, yet nothing has run: appending alone executes nothing.
  EXPECT_TRUE(ran.empty());
  PlayerLoop::Step(0.01f);
  EXPECT_EQ(ran, appended);
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(DispatcherTest, EachTimingRunsInItsOwnPassAndLateQueuedWorkWaitsAFrame) {
  std::vector<std::string> order;
  // Queued in the reverse of the order in which they run, so the result can only come from the
  // passes and not from the order of queuing.
  MainThreadDispatcher::ExecuteInLateStep([&] { order.push_back("late"); });
  MainThreadDispatcher::ExecuteInPhysicsStep([&] { order.push_back("physics"); });
  MainThreadDispatcher::ExecuteInUpdate([&] {
    order.push_back("update");
    // Queued while the update batch is running, so it must not join that batch. Otherwise an
    // action that queues itself again would never let the frame end.
    MainThreadDispatcher::ExecuteInUpdate([&] { order.push_back("next frame"); });
  });
  PlayerLoop::Step(0.02f);
  EXPECT_EQ(order, (std::vector<std::string>{"physics", "update", "late"}));
  // A frame of zero length still has an update pass, which is enough to run the waiting action.
  PlayerLoop::Step(0.0f);
  EXPECT_EQ(order.back(), "next frame");
}

TEST_F(DispatcherTest, AThrowingActionIsLoggedAndTheRestOfItsBatchStillRuns) {
  int ran = 0;
  MainThreadDispatcher::ExecuteInUpdate([&] { ++ran; });
  // Placed between two counting actions: a count of 2 shows that the exception stopped neither the
  // batch nor the frame.
  MainThreadDispatcher::ExecuteInUpdate([] { throw std::runtime_error("bad action"); });
  MainThreadDispatcher::ExecuteInUpdate([&] { ++ran; });
  LogCapture log;
  PlayerLoop::Step(0.01f);
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "bad action"));
}

TEST_F(DispatcherTest, AFrameWithNothingQueuedTakesNoLock) {
  // The count is compared with its value here because the set-up may already have taken the lock.
  std::uint64_t before = MainThreadDispatcher::LockCount();
  PlayerLoop::StepFrames(10, 0.02f);
  EXPECT_EQ(MainThreadDispatcher::LockCount(), before);
  MainThreadDispatcher::ExecuteInUpdate([] {});
  PlayerLoop::Step(0.02f);
  EXPECT_EQ(MainThreadDispatcher::LockCount(), before + 2);  // one append, one drain
}

TEST_F(DispatcherTest, RoutinesRunOnTheDispatcherUntilStoppedOrReset) {
  int ticks = 0;
  // The dispatcher receives a function that makes the routine. It is started by the next step, so
  // the count is still 0 after this call.
  auto id = MainThreadDispatcher::ExecuteRoutine([&] { return Ticks(&ticks); });
  EXPECT_EQ(ticks, 0);
  PlayerLoop::Step(0.01f);
  EXPECT_EQ(ticks, 1);
  PlayerLoop::Step(0.01f);
  EXPECT_EQ(ticks, 2);
  // The stop takes effect before the routine resumes in the next frame, so the count stays at 2.
  MainThreadDispatcher::ExecuteStopRoutine(id);
  PlayerLoop::StepFrames(3, 0.01f);
  EXPECT_EQ(ticks, 2);

  int other = 0;
  auto late = MainThreadDispatcher::ExecuteRoutine([&] { return Ticks(&other); });
  MainThreadDispatcher::ExecuteStopRoutine(late);  // same batch: it starts, runs to its first wait, stops
  PlayerLoop::StepFrames(2, 0.01f);
  EXPECT_EQ(other, 1);

  other = 0;
  MainThreadDispatcher::ExecuteRoutine([&] { return Ticks(&other); });
  PlayerLoop::Step(0.01f);
  EXPECT_EQ(other, 1);
  bool dropped = false;
  MainThreadDispatcher::ExecuteInLateStep([&] { dropped = true; });
  MainThreadDispatcher::ResetAll();
  PlayerLoop::StepFrames(3, 0.01f);
  EXPECT_FALSE(dropped);
  // The bound allows one more tick after the reset, from 1 to 2, but not one for each of the three
  // frames.
  EXPECT_LE(other, 2);
}

TEST_F(DispatcherTest, EachWorldRunsItsOwnWorkAndAWorkerReachesTheWorldWhoseQueuesItHolds) {
  std::shared_ptr<MainThreadDispatcher::Queues> mine = MainThreadDispatcher::CurrentQueues();
  std::vector<std::string> ran;
  // Builds an action that records its name, with " elsewhere" added if it runs while another world
  // is current. A plain name in the list therefore proves the right world too.
  auto note = [&ran](const char* what, World* expected) {
    return [&ran, what, expected] {
      ran.push_back(std::string(what) + (&World::Current() == expected ? "" : " elsewhere"));
    };
  };

  auto other = std::make_unique<World>();  // current from here on
  EXPECT_FALSE(MainThreadDispatcher::HasInstance()) << "a new world starts without a dispatcher";
  SceneManager::CreateScene("Main");
  MainThreadDispatcher::Init();
  std::shared_ptr<MainThreadDispatcher::Queues> theirs = MainThreadDispatcher::CurrentQueues();
  EXPECT_NE(theirs, mine);
  // The worker goes through the held queues. The static call would pick the current world, which
  // is now the other one.
  std::thread worker([&] { mine->ExecuteInUpdate(note("worker", &_world)); });
  worker.join();
  MainThreadDispatcher::ExecuteInUpdate(note("other", other.get()));
  int ticks = 0;
  MainThreadDispatcher::ExecuteRoutine([&] { return Ticks(&ticks); });
  // Read after the worker's append, so that any later change could only come from the frames
  // stepped below.
  std::uint64_t myLocks = mine->LockCount();

  PlayerLoop::StepFrames(2, 0.01f);  // the other world's frames
  EXPECT_EQ(ran, (std::vector<std::string>{"other"}));
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(mine->LockCount(), myLocks) << "another world's frames never touch these queues";

  {
    // Makes the fixture's world current for this block only; its one frame runs the worker's
    // action that has been waiting since before the other world's frames.
    World::Scope scope(_world);
    PlayerLoop::Step(0.01f);
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"other", "worker"}));
  EXPECT_EQ(ticks, 2) << "the routine runs on the other world's dispatcher only";

  // Work handed to a dropped world's queues is let go, not kept.
  auto held = std::make_shared<int>(0);
  theirs->ExecuteInLateStep([held] {});
  other.reset();
  EXPECT_TRUE(theirs->IsClosed());
  EXPECT_FALSE(mine->IsClosed());
  // Queues outlive their world while someone holds them, but once closed they must not store new
  // actions. Both lambdas share `held`, so a use count of 1 shows that the earlier one was
  // released and the late one was not kept.
  std::thread late([&] { theirs->ExecuteInUpdate([held] {}); });
  late.join();
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_TRUE(_world.IsCurrent());
}
