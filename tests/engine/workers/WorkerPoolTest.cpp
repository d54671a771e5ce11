/*
 * Tests the worker pool with real threads: accepted tasks run, a full queue holds callers back, a
 * shutdown finishes or cancels what is queued, and a throwing task does not cost the pool its
 * thread. The pool is built from a thread count and a queue size. To make the outcome independent
 * of timing, a test occupies the only thread with a task waiting on a Gate, uses WaitForWaiters to
 * be sure it has started, sets up the queue and then opens the gate.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/workers/WorkerPool.h"

using engine::WorkerPool;

namespace {

// Holds the tasks that wait on it until opened.
class Gate {
 public:
  void Wait() {
    std::unique_lock<std::mutex> g(_m);
    // Counted and announced before blocking, so WaitForWaiters learns that the task is really
    // running. Both kinds of waiter share one condition variable, hence notify_all.
    ++_waiting;
    _cv.notify_all();
    _cv.wait(g, [&] { return _open; });
  }
  void WaitForWaiters(int n) {
    std::unique_lock<std::mutex> g(_m);
    _cv.wait(g, [&] { return _waiting >= n; });
  }
  void Open() {
    std::lock_guard<std::mutex> g(_m);
    _open = true;
    _cv.notify_all();
  }

 private:
  std::mutex _m;
  std::condition_variable _cv;
  int _waiting = 0;
  bool _open = false;
};

}  // namespace

TEST(WorkerPool, ManyCallersThroughASmallQueueLoseNothingAndUseOnlyThePoolsThreads) {
  WorkerPool pool(3, 4);
  std::atomic<int> ran{0};
  std::mutex m;
  std::set<std::thread::id> threads;
  std::vector<std::thread> callers;
  for (int c = 0; c < 8; ++c)
    callers.emplace_back([&] {
      for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(pool.Submit([&] {
          EXPECT_TRUE(pool.IsWorkerThread());
          std::lock_guard<std::mutex> g(m);
          threads.insert(std::this_thread::get_id());
          ++ran;
        }));
    });
  // The callers are joined first, since the pool could also be idle for a moment between two of
  // their submissions.
  for (auto& t : callers) t.join();
  pool.WaitIdle();
  EXPECT_EQ(ran.load(), 800);
  // At most three, because a thread may happen to get no task.
  EXPECT_LE(threads.size(), 3u);
  EXPECT_FALSE(pool.IsWorkerThread());
}

TEST(WorkerPool, AFullQueueMakesSubmitWaitAndTrySubmitRefuse) {
  WorkerPool pool(1, 2);
  Gate gate;
  ASSERT_TRUE(pool.Submit([&] { gate.Wait(); }));
  gate.WaitForWaiters(1);  // the one thread is busy; the queue is empty
  ASSERT_TRUE(pool.TrySubmit([] {}));
  ASSERT_TRUE(pool.TrySubmit([] {}));
  bool cancelled = false;
  EXPECT_FALSE(pool.TrySubmit([] {}, [&] { cancelled = true; }));
  EXPECT_FALSE(cancelled) << "a refusal for lack of room is no cancellation";
  EXPECT_EQ(pool.QueuedCount(), 2u);

  std::atomic<bool> submitted{false};
  std::thread waiter([&] {
    pool.Submit([] {});
    submitted = true;
  });
  // Gives the other thread time to reach Submit. If it is slow to start, the check below still
  // passes.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(submitted.load()) << "Submit waits for room";
  gate.Open();
  waiter.join();
  pool.WaitIdle();
  EXPECT_TRUE(submitted.load());
}

TEST(WorkerPool, ShutdownFinishesOrCancelsTheQueuedTasksAndRefusesNewOnes) {
  for (WorkerPool::EShutdown mode : {WorkerPool::EShutdown::Finish, WorkerPool::EShutdown::Cancel}) {
    SCOPED_TRACE(mode == WorkerPool::EShutdown::Finish ? "finish" : "cancel");
    WorkerPool pool(1, 16);
    Gate gate;
    std::atomic<int> ran{0}, cancelled{0};
    pool.Submit([&] {
      gate.Wait();
      ++ran;
    });
    gate.WaitForWaiters(1);
    for (int i = 0; i < 5; ++i) pool.Submit([&] { ++ran; }, [&] { ++cancelled; });
    // Shutdown runs on its own thread because it waits for the running task, which is held by the
    // gate. The gate opens only once the shutdown has begun; otherwise queued tasks could run
    // before they were cancelled.
    std::thread stopper([&] { pool.Shutdown(mode); });
    while (!pool.IsShutDown()) std::this_thread::yield();
    gate.Open();
    stopper.join();
    if (mode == WorkerPool::EShutdown::Finish) {
      // The gated task and the five queued ones.
      EXPECT_EQ(ran.load(), 6);
      EXPECT_EQ(cancelled.load(), 0);
    } else {
      EXPECT_EQ(ran.load(), 1) << "the running task ends; the queued ones never start";
      EXPECT_EQ(cancelled.load(), 5);
    }
    bool refused = false;
    // After a shutdown a refused task does get its cancel callback, unlike one that TrySubmit
    // refuses for lack of room.
    EXPECT_FALSE(pool.Submit([&] { ++ran; }, [&] { refused = true; }));
    EXPECT_TRUE(refused);
    pool.Shutdown();  // again: nothing happens
  }
}

TEST(WorkerPool, ATaskThatThrowsIsLoggedAndTheThreadGoesOn) {
  engine::LogCapture log;
  // With a single thread, the second task has to run on the one that met the exception.
  WorkerPool pool(1);
  std::atomic<bool> after{false};
  pool.Submit([] { throw std::runtime_error("disk on fire"); });
  pool.Submit([&] { after = true; });
  pool.WaitIdle();
  EXPECT_TRUE(after.load());
  EXPECT_TRUE(log.Contains(engine::ELogLevel::Error, "disk on fire"));
}
