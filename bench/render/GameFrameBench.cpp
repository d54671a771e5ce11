// Whole frames of the game in play offscreen at 540 x 960 on the software rasteriser: the main
// scene at its peak of 10 attackers and their bystanders, a hand aiming and firing, each frame
// waited for. The first argument turns static batching on (1) or off (0), the second orders the
// opaque draws by state (0) or front to back (1); off and front to back is the renderer as it
// was before either.
#include <benchmark/benchmark.h>

#include "bench/fullplay/FullPlay.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"

namespace {

void BM_GameFrameOffscreen(benchmark::State& state) {
  fullplay::FullPlay play(10, engine::EGraphicsMode::Offscreen, state.range(0) != 0);
  if (!play.error.empty()) {
    state.SkipWithError(play.error.c_str());
    return;
  }
  engine::RenderPipeline::SetOpaqueOrder(state.range(1) != 0 ? engine::EOpaqueOrder::FrontToBack
                                                             : engine::EOpaqueOrder::ByState);
  for (int i = 0; i < 10 * 60 && play.Playing(); ++i) play.Frame();  // the generator at its cap
  long long draws = 0, programs = 0;
  for (auto _ : state) {
    play.Frame();
    engine::Graphics::Device().Finish();
    draws += engine::Graphics::LastFrameStats().drawCalls;
    programs += engine::Graphics::LastFrameStats().programChanges;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["draws"] = static_cast<double>(draws) / n;
  state.counters["programs"] = static_cast<double>(programs) / n;
  state.counters["attackers"] = play.Attackers();
}
BENCHMARK(BM_GameFrameOffscreen)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);

}  // namespace
