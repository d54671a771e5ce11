// Frames of the whole game in play: the main scene as highnoon loads it headless (the null
// renderer, the loopback mixer really mixing), its play screen shown, the gunslinger aiming through
// a finger held down and dragged and firing now and then, and the people generator kept at its cap
// of live attackers with their bystanders, refilled as the shot ones die. Each frame is timed on its
// own, the render front end included (the null device collects, culls, sorts and builds every draw
// as a GPU device would be given them): the median and the 99th percentile come as counters beside
// the heap allocations per frame and what the frame asked of the device (draw calls with the
// shadow casters and the overlay, shadow caster draws, program changes, triangles).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/fullplay/FullPlay.h"
#include "bench/support/AllocationCounter.h"
#include "engine/audio/Audio.h"
#include "engine/render/Graphics.h"

namespace {

using fullplay::FullPlay;

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

void FullPlayFrames(benchmark::State& state, int pairs, float warmSeconds) {
  FullPlay play(pairs);
  if (!play.error.empty()) {
    state.SkipWithError(play.error.c_str());
    return;
  }
  // Warm: the generator at its cap, every pool and buffer at its size, shots and deaths seen.
  const int warmFrames = static_cast<int>(warmSeconds * 60.0f);
  for (int i = 0; i < warmFrames && play.Playing(); ++i) play.Frame();
  if (play.Attackers() < pairs) {
    state.SkipWithError("the generator did not reach its cap while warming up");
    return;
  }
  std::vector<double> frames;
  frames.reserve(static_cast<std::size_t>(state.max_iterations));
  long long allocations = 0;
  long long attackers = 0;
  long long bystanders = 0;
  long long mainAllocations = 0;
  long long voices = 0;
  long long draws = 0;
  long long shadowDraws = 0;
  long long programs = 0;
  long long triangles = 0;
  const long long shotsBefore = play.hand->Shots();
  const int attackersBefore = play.manager->GetBadPeopleDeadCount();
  const int bystandersBefore = play.manager->GetGoodPeopleDeadCount();
  // HN_TRACE_ALLOCATIONS=N prints the N most frequent call stacks of the timed frames' allocations.
  const char* trace = std::getenv("HN_TRACE_ALLOCATIONS");
  AllocationCounter::TraceSites(trace != nullptr);
  for (auto _ : state) {
    const long long before = AllocationCounter::Count();
    const long long mainBefore = AllocationCounter::MainThreadCount();
    const auto start = std::chrono::steady_clock::now();
    play.Frame();
    const auto end = std::chrono::steady_clock::now();
    allocations += AllocationCounter::Count() - before;
    mainAllocations += AllocationCounter::MainThreadCount() - mainBefore;
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    frames.push_back(seconds * 1e6);
    attackers += play.Attackers();
    bystanders += play.Bystanders();
    voices += engine::Audio::Device().ActiveVoices();
    const engine::RenderStats& drawn = engine::Graphics::LastFrameStats();
    draws += drawn.drawCalls;
    shadowDraws += drawn.shadowCasterDraws;
    programs += drawn.programChanges;
    triangles += drawn.triangles;
  }
  AllocationCounter::TraceSites(false);
  if (trace) {
    AllocationCounter::SettleTraced(true);
    AllocationCounter::PrintSites(stderr, std::max(1, std::atoi(trace)));
  }
  if (!play.Playing()) {
    state.SkipWithError("the level left Play");
    return;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["p50_us"] = Percentile(frames, 0.5);
  state.counters["p99_us"] = Percentile(frames, 0.99);
  state.counters["max_us"] = *std::max_element(frames.begin(), frames.end());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;           // the whole process
  state.counters["main_allocs_per_frame"] = static_cast<double>(mainAllocations) / n;  // the frame thread
  state.counters["attackers"] = static_cast<double>(attackers) / n;
  state.counters["bystanders"] = static_cast<double>(bystanders) / n;
  state.counters["voices"] = static_cast<double>(voices) / n;  // sounds the mixer renders, on average
  state.counters["draws"] = static_cast<double>(draws) / n;
  state.counters["shadow_draws"] = static_cast<double>(shadowDraws) / n;
  state.counters["programs"] = static_cast<double>(programs) / n;
  state.counters["triangles"] = static_cast<double>(triangles) / n;
  state.counters["shots"] = static_cast<double>(play.hand->Shots() - shotsBefore);
  state.counters["attackers_shot"] = play.manager->GetBadPeopleDeadCount() - attackersBefore;
  state.counters["bystanders_shot"] = play.manager->GetGoodPeopleDeadCount() - bystandersBefore;
}

// The game's peak: the generator's cap of 10 attackers, held for a minute of play.
void BM_FullPlayPeak(benchmark::State& state) { FullPlayFrames(state, 10, 30.0f); }
BENCHMARK(BM_FullPlayPeak)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3600);

// Stress: the cap raised to N pairs, held for 30 s of play.
void BM_FullPlayStress(benchmark::State& state) { FullPlayFrames(state, static_cast<int>(state.range(0)), 20.0f); }
BENCHMARK(BM_FullPlayStress)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1800);

}  // namespace
