// The main-thread dispatcher's own cost on a frame with nothing queued. Its per-frame work runs
// from the player loop only, so it is measured as the difference between an empty frame with a
// dispatcher and the same empty frame without one.
#include <benchmark/benchmark.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "framework/singleton/MainThreadDispatcher.h"

using namespace engine;
using framework::MainThreadDispatcher;

namespace {

// Setup and teardown of the world the frames run in, outside any timed part.
class BenchWorld {
 public:
  BenchWorld() { SceneManager::CreateScene("Bench"); }
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

 private:
  engine::World _world;
};

constexpr float FRAME = 1.0f / 60.0f;

// An empty scene, no dispatcher: the baseline.
void BM_EmptyFrame(benchmark::State& state) {
  BenchWorld world;
  PlayerLoop::Step(FRAME);
  for (auto _ : state) PlayerLoop::Step(FRAME);
}
BENCHMARK(BM_EmptyFrame);

// The same empty scene with an idle dispatcher; the counter shows the queue locks taken per frame.
void BM_EmptyFrameWithDispatcher(benchmark::State& state) {
  BenchWorld world;
  MainThreadDispatcher::ResetAll();
  MainThreadDispatcher::Init();
  PlayerLoop::Step(FRAME);
  std::uint64_t before = MainThreadDispatcher::LockCount();
  for (auto _ : state) PlayerLoop::Step(FRAME);
  state.counters["locks_per_frame"] =
      static_cast<double>(MainThreadDispatcher::LockCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyFrameWithDispatcher);

}  // namespace
