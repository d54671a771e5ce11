// The game's characters as assets: a copy of the gunslinger from his template (the way pools and
// the generator make people), a copy of a live gunslinger, and his template read cold (the template
// file, its meshes and materials, nothing cached) up to the first copy.
#include <benchmark/benchmark.h>

#include <optional>

#include "engine/animation/AnimationTypes.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/RenderTypes.h"

using namespace engine;

namespace {

constexpr const char* CHARACTER = "Cowboy";

void Prepare() {
  RegisterRenderTypes();
  RegisterAnimationTypes();
  SceneManager::CreateScene("Bench");
}

int CountObjects(const SceneObject& o) {
  int n = 1;
  for (const auto& c : o.Children()) n += CountObjects(*c);
  return n;
}

void BM_TemplateInstantiateCowboy(benchmark::State& state) {
  World world;
  Prepare();
  auto tmpl = Template::Load(CHARACTER);
  SceneObject* first = tmpl ? tmpl->Instantiate() : nullptr;
  if (!first) {
    state.SkipWithError("the character templates are missing (run highnoon-assets)");
    return;
  }
  state.counters["objects"] = CountObjects(*first);
  Lifecycle::DestroyImmediate(*first);
  for (auto _ : state) {
    SceneObject* copy = tmpl->Instantiate();
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    Lifecycle::DestroyImmediate(*copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TemplateInstantiateCowboy)->Unit(benchmark::kMicrosecond);

void BM_InstantiateLiveCowboy(benchmark::State& state) {
  World world;
  Prepare();
  auto tmpl = Template::Load(CHARACTER);
  SceneObject* original = tmpl ? tmpl->Instantiate() : nullptr;
  if (!original) {
    state.SkipWithError("the character templates are missing (run highnoon-assets)");
    return;
  }
  for (auto _ : state) {
    SceneObject* copy = Instantiate(*original);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    Lifecycle::DestroyImmediate(*copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateLiveCowboy)->Unit(benchmark::kMicrosecond);

// Every cache emptied first (the files' and the world's compiled templates), so each round reads
// the files again.
void BM_LoadCowboyCold(benchmark::State& state) {
  std::optional<World> world;
  for (auto _ : state) {
    state.PauseTiming();
    world.reset();
    AssetCache::Clear();
    world.emplace();
    Prepare();
    state.ResumeTiming();
    auto tmpl = Template::Load(CHARACTER);
    SceneObject* copy = tmpl ? tmpl->Instantiate() : nullptr;
    state.PauseTiming();
    if (!copy) {
      state.SkipWithError("the character templates are missing (run highnoon-assets)");
      return;
    }
    Lifecycle::DestroyImmediate(*copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadCowboyCold)->Unit(benchmark::kMillisecond);

}  // namespace
