// Cost of a frame of the tween engine with many tweens running, and proof that a warm engine does
// not allocate: every operator new of this program is counted and reported per iteration.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/tween/TweenEngine.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

void Fresh(int capacity) {
  TweenEngine::Reset();
  TweenEngine::Init({EEase::OutQuad, capacity});
}

// Runs the measured loop, one engine update per iteration, and reports allocations per update.
void RunUpdates(benchmark::State& state, long tweens) {
  TweenEngine::Update(FRAME, FRAME);  // warm: start values read, update list sized
  const long long before = AllocationCounter::Count();
  for (auto _ : state) TweenEngine::Update(FRAME, FRAME);
  state.counters["allocs_per_update"] =
      static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * tweens);
  TweenEngine::Reset();
}

void BM_UpdateFloatTweens(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  Fresh(static_cast<int>(n));
  std::vector<float> values(n);
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &values[i];
    TweenEngine::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.001f * static_cast<float>(i % 500))
        .SetLoops(-1, ELoopType::Yoyo);
  }
  RunUpdates(state, static_cast<long>(n));
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_UpdateFloatTweens)->Arg(1000)->Arg(10000);

void BM_UpdateVector3Tweens(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  Fresh(static_cast<int>(n));
  std::vector<Vector3> positions(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vector3* p = &positions[i];
    TweenEngine::To([p] { return *p; }, [p](Vector3 x) { *p = x; }, Vector3(1, 2, 3), 0.75f)
        .SetEase(EEase::InOutSine)
        .SetLoops(-1, ELoopType::Yoyo)
        .OnUpdate([p] { benchmark::DoNotOptimize(p); });
  }
  RunUpdates(state, static_cast<long>(n));
}
BENCHMARK(BM_UpdateVector3Tweens)->Arg(1000)->Arg(10000);

void BM_UpdateRotationTweens(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  Fresh(static_cast<int>(n));
  std::vector<Quaternion> rotations(n);
  for (std::size_t i = 0; i < n; ++i) {
    Quaternion* q = &rotations[i];
    TweenEngine::To([q] { return *q; }, [q](Quaternion x) { *q = x; }, Quaternion::Euler(0, 90, 30), 1.0f)
        .SetLoops(-1, ELoopType::Yoyo);
  }
  RunUpdates(state, static_cast<long>(n));
  benchmark::DoNotOptimize(rotations.data());
}
BENCHMARK(BM_UpdateRotationTweens)->Arg(1000)->Arg(10000);

// Sequences of two moves, an interval and a callback, looping; counted per sequence.
void BM_UpdateSequences(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  Fresh(static_cast<int>(n) * 4);
  std::vector<Vector2> positions(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vector2* p = &positions[i];
    Sequence s = TweenEngine::CreateSequence();
    s.Append(TweenEngine::To([p] { return *p; }, [p](Vector2 x) { *p = x; }, Vector2(1, 1), 0.3f))
        .AppendInterval(0.1f)
        .AppendCallback([p] { p->x += 0.0f; })
        .Append(TweenEngine::To([p] { return *p; }, [p](Vector2 x) { *p = x; }, Vector2(0, 0), 0.3f))
        .SetLoops(-1, ELoopType::Restart);
  }
  RunUpdates(state, static_cast<long>(n));
  benchmark::DoNotOptimize(positions.data());
}
BENCHMARK(BM_UpdateSequences)->Arg(1000)->Arg(10000);

// Making and killing tweens once the pool is warm: a batch of short-lived UI fades per iteration.
void BM_CreateAndKill(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  Fresh(n);
  float alpha = 0.0f;
  auto batch = [&] {
    for (int i = 0; i < n; ++i) {
      TweenEngine::To([&alpha] { return alpha; }, [&alpha](float x) { alpha = x; }, 1.0f, 0.3f).OnComplete([&alpha] {
        alpha = 0.0f;
      });
    }
    TweenEngine::KillAll();
    TweenEngine::Update(FRAME, FRAME);  // releases the killed records
  };
  batch();
  const long long before = AllocationCounter::Count();
  for (auto _ : state) batch();
  state.counters["allocs_per_batch"] =
      static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * n);
  benchmark::DoNotOptimize(alpha);
  TweenEngine::Reset();
}
BENCHMARK(BM_CreateAndKill)->Arg(1000);

}  // namespace
