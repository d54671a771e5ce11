// The arenas at run time: switching the navigation data and sampling the walkable grid, and shots
// (rays) against a loaded environment.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderTypes.h"
#include "framework/registry/FrameworkTypes.h"
#include "game/arena/ArenaTypes.h"
#include "game/arena/EnvironmentManager.h"
#include "game/arena/GameDefine.h"
#include "game/arena/NavMeshManager.h"

using namespace engine;
using game::EnvironmentManager;
using game::NavMeshManager;

namespace {

void Boot() {
  ProjectSettings::Load();
  RegisterPhysicsTypes();
  RegisterNavigationTypes();
  RegisterRenderTypes();
  framework::RegisterFrameworkTypes();
  game::RegisterArenaTypes();
  Prefs::SetStore(std::make_unique<MemoryPrefsStore>());
  SceneManager::CreateScene("Main");
}

// Remove the old data, add the new, sample the 975 grid points: what every environment change costs.
void BM_SwitchEnvironmentAndSample(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  Boot();
  NavMeshManager* nav = NavMeshManager::Instance();
  int t = 1;
  for (auto _ : state) {
    nav->Rebuild(static_cast<EnvironmentManager::EType>(t));
    benchmark::DoNotOptimize(nav->Positions().data());
    t = t % 10 + 1;
  }
  state.counters["positions"] = static_cast<double>(nav->Positions().size());
}
BENCHMARK(BM_SwitchEnvironmentAndSample)->Unit(benchmark::kMicrosecond);

// 10,000 shots from the gunslinger's spot into a loaded arena, against the environment and people layers.
void BM_TenThousandRaysIntoAnArena(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  Boot();
  EnvironmentManager::Instance()->ManualChange(static_cast<EnvironmentManager::EType>(state.range(0)));
  PlayerLoop::Step(0.02f);
  int mask = (1 << game::GameDefine::LAYER_ENVIRONMENT()) | (1 << game::GameDefine::LAYER_PEOPLE());
  Random::InitState(3);
  std::vector<Vector3> directions;
  for (int i = 0; i < 10000; ++i) {
    Vector3 target{Random::Range(-13.0f, -1.0f), Random::Range(0.0f, 2.0f), Random::Range(34.0f, 53.0f)};
    directions.push_back((target - Vector3(-7, 1.5f, 29)).Normalized());
  }
  std::vector<RaycastHit> hits(1);
  int count = 0;
  for (auto _ : state)
    for (const Vector3& d : directions) count += Physics::RaycastNonAlloc({-7, 1.5f, 29}, d, hits, 100.0f, mask);
  benchmark::DoNotOptimize(count);
}
BENCHMARK(BM_TenThousandRaysIntoAnArena)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
