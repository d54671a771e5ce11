// Costs of the player loop and of the main-thread dispatcher.
#include <benchmark/benchmark.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Event.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/singleton/MainThreadDispatcher.h"

using namespace engine;
using framework::MainThreadDispatcher;

namespace {

struct Spinner : Component {
  float angle = 0.0f;
  void OnUpdate() override { angle += 1.0f; }
};

void FreshScene() { SceneManager::CreateScene("Bench"); }

// One frame of the loop over `n` enabled components, each with an OnUpdate.
void BM_PlayerLoopFrame(benchmark::State& state) {
  engine::World world;
  FreshScene();
  for (int i = 0; i < state.range(0); ++i) SceneObject::Create("S")->AddComponent<Spinner>();
  PlayerLoop::Step(0.016f);
  long long before = AllocationCounter::Count();
  for (auto _ : state) PlayerLoop::Step(0.016f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlayerLoopFrame)->Arg(1000)->Arg(10000);

// A frame in which the dispatcher has nothing queued; the counter shows the locks taken per frame.
void BM_DispatcherIdleFrame(benchmark::State& state) {
  engine::World world;
  FreshScene();
  MainThreadDispatcher::ResetAll();
  MainThreadDispatcher::Init();
  PlayerLoop::Step(0.016f);
  std::uint64_t before = MainThreadDispatcher::LockCount();
  for (auto _ : state) PlayerLoop::Step(0.016f);
  state.counters["locks_per_frame"] =
      static_cast<double>(MainThreadDispatcher::LockCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DispatcherIdleFrame);

// A million actions queued from 4 threads, then run in one frame. The threads are started once,
// before the timing, and wait at a barrier for each round: the figure is the queueing and the
// running, not thread start-up.
void BM_DispatcherQueueAndDrain(benchmark::State& state) {
  engine::World world;
  FreshScene();
  MainThreadDispatcher::ResetAll();
  MainThreadDispatcher::Init();
  PlayerLoop::Step(0.016f);
  constexpr int THREADS = 4;
  constexpr int PER_THREAD = 250'000;
  long counter = 0;
  std::atomic<bool> stop{false};
  std::barrier start(THREADS + 1);
  std::barrier queued(THREADS + 1);
  std::vector<std::thread> workers;
  for (int t = 0; t < THREADS; ++t)
    workers.emplace_back([&] {
      for (;;) {
        start.arrive_and_wait();
        if (stop.load()) return;
        for (int i = 0; i < PER_THREAD; ++i) MainThreadDispatcher::ExecuteInUpdate([&counter] { ++counter; });
        queued.arrive_and_wait();
      }
    });
  for (auto _ : state) {
    start.arrive_and_wait();
    queued.arrive_and_wait();
    PlayerLoop::Step(0.016f);
  }
  stop.store(true);
  start.arrive_and_wait();
  for (auto& w : workers) w.join();
  if (counter != state.iterations() * THREADS * PER_THREAD) state.SkipWithError("actions were lost");
  state.SetItemsProcessed(state.iterations() * THREADS * PER_THREAD);
}
BENCHMARK(BM_DispatcherQueueAndDrain)->Unit(benchmark::kMillisecond)->UseRealTime();

// Raising an event with 8 subscribers: the snapshot costs no allocation.
void BM_EventRaise(benchmark::State& state) {
  Event<int> e;
  int sum = 0;
  for (int i = 0; i < 8; ++i) e.Add([&sum](int v) { sum += v; });
  for (auto _ : state) e.Raise(1);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaise);

}  // namespace
