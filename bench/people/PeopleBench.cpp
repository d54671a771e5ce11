// Frames of play with the people: N pairs alive on the first arena (their components, the crowd,
// the animators, the physics step, everything a headless frame runs), the nearest-target query over
// 100 bystanders, and steady play where attackers are shot and new pairs come from warm pools.
// Every operator new of the program is counted and reported per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderTypes.h"
#include "framework/level/LevelManager.h"
#include "framework/registry/FrameworkTypes.h"
#include "game/arena/ArenaTypes.h"
#include "game/arena/EnvironmentManager.h"
#include "game/arena/NavMeshManager.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"
#include "game/people/PeopleGenerator.h"
#include "game/people/PeopleTemplates.h"
#include "game/people/PeopleTypes.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The first arena in play with the game's people templates and a generator that is not armed.
struct Arena {
  std::optional<World> world{std::in_place};
  game::PeopleGenerator* generator = nullptr;
  game::NavMeshManager* nav = nullptr;

  Arena() {
    ProjectSettings::Load();
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
    RegisterRenderTypes();
    RegisterAnimationTypes();
    framework::RegisterFrameworkTypes();
    game::RegisterArenaTypes();
    game::RegisterPeopleTypes();
    Prefs::SetStore(std::make_unique<MemoryPrefsStore>());
    SceneManager::CreateScene("Main");
    game::EnvironmentManager::Instance();
    nav = game::NavMeshManager::Instance();
    PlayerLoop::Step(FRAME);
    Random::InitState(42);
    SceneObject* templates = SceneObject::Create("Templates");
    templates->SetActive(false);
    SceneObject* object = SceneObject::Create("PeopleGenerator");
    object->SetActive(false);
    generator = object->AddComponent<game::PeopleGenerator>();
    game::PeopleTemplates::Fill(*generator, &templates->GetTransform());
    object->SetActive(true);
    framework::LevelManager* level = framework::LevelManager::Instance();
    level->Begin(false);
    if (level->GetState() != framework::ELevelState::Play) level->Begin(false);
  }
  ~Arena() {
    world.reset();
    Prefs::SetStore(nullptr);
  }
  // Every pool holds `copies` idle copies: what "warm" means for a pool of template copies.
  void WarmPools(int copies) {
    framework::ObjectPoolDictionary* dictionary = generator->GetDictionary();
    auto warm = [&](auto* templ) {
      auto* pool = dictionary->FindByTemplate(templ);
      if (!pool) return;
      std::vector<decltype(templ)> out;
      for (int i = 0; i < copies; ++i) out.push_back(pool->Spawn());
      for (auto* copy : out) pool->Despawn(copy);
    };
    for (const auto& t : generator->_goodPeopleTemplates) warm(t.Get());
    for (const auto& t : generator->_badPeopleTemplates) warm(t.Get());
  }
  bool Ready() const { return nav && !nav->Positions().empty() && !generator->_goodPeopleTemplates.empty(); }
  void Pairs(int n) {
    for (int i = 0; i < n; ++i) {
      Vector3 at = nav->RandomPosition();
      generator->CreateBadPeople(at, generator->CreateGoodPeople(at));
    }
  }
};

// Runs `frame` once per iteration and reports the allocations made inside the frames (the
// benchmark library's own bookkeeping between them is not the game's).
template <typename F>
void Frames(benchmark::State& state, F frame) {
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = AllocationCounter::Count();
    frame();
    allocations += AllocationCounter::Count() - before;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// N pairs chasing and fleeing, nobody shot.
void BM_PeopleFrame(benchmark::State& state) {
  Arena arena;
  if (!arena.Ready()) {
    state.SkipWithError("no arena or no templates (build the navmesh target, run highnoon-assets)");
    return;
  }
  const int pairs = static_cast<int>(state.range(0));
  arena.Pairs(pairs);
  PlayerLoop::StepFrames(120, FRAME);  // appeared, paths found, effects played out, buffers at size
  Frames(state, [] { PlayerLoop::Step(FRAME); });
  state.counters["pairs"] = pairs;
}
BENCHMARK(BM_PeopleFrame)->Arg(1)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// Steady play at the game's peak: the generator armed with its cap of 10 attackers; every half
// second the oldest attacker is shot, and a quarter of a second later the oldest bystander (so
// that the bystanders do not pile up); the dead go back after 3 s and new pairs come from the pools.
void BM_PeopleSteadyPlay(benchmark::State& state) {
  Arena arena;
  if (!arena.Ready()) {
    state.SkipWithError("no arena or no templates");
    return;
  }
  arena.generator->SetMinInterval(0.2f);
  arena.generator->SetMaxInterval(0.4f);
  arena.generator->Init();
  arena.WarmPools(16);
  int frame = 0;
  auto play = [&] {
    ++frame;
    if (frame % 30 == 0 && !arena.generator->GetBadPeoples().empty()) arena.generator->GetBadPeoples().front()->Dead();
    if (frame % 30 == 15 && !arena.generator->GetGoodPeoples().empty())
      arena.generator->GetGoodPeoples().front()->Dead();
    PlayerLoop::Step(FRAME);
  };
  for (int i = 0; i < 60 * 30; ++i) play();  // 30 s: every list and buffer at its size
  Frames(state, play);
}
BENCHMARK(BM_PeopleSteadyPlay)->Unit(benchmark::kMicrosecond);

// A crowded arena held at N pairs: the generator armed with a cap of N attackers, a pair coming
// every 2/N to 4/N s, the pools warm for it; every second the oldest attacker is shot, half a
// second later the oldest bystander. After 20 s of play each of 1,800 frames is timed alone (the
// same simulated half minute whatever N is, so that 100 and 300 pairs compare); the median and the
// 99th percentile come as counters, with the people on the mesh.
void BM_PeopleCrowd(benchmark::State& state) {
  Arena arena;
  if (!arena.Ready()) {
    state.SkipWithError("no arena or no templates");
    return;
  }
  const int pairs = static_cast<int>(state.range(0));
  arena.generator->_maxConcurrentBadPeople = pairs;
  arena.generator->SetCount(1 << 30);
  arena.generator->SetMinInterval(2.0f / static_cast<float>(pairs));
  arena.generator->SetMaxInterval(4.0f / static_cast<float>(pairs));
  arena.generator->Init();
  const int looks = static_cast<int>(std::max(arena.generator->_goodPeopleTemplates.size(), std::size_t{1}));
  arena.WarmPools(std::max(16, 3 * pairs / looks + 8));
  int frame = 0;
  auto play = [&] {
    ++frame;
    if (frame % 60 == 0 && !arena.generator->GetBadPeoples().empty()) arena.generator->GetBadPeoples().front()->Dead();
    if (frame % 60 == 30 && !arena.generator->GetGoodPeoples().empty())
      arena.generator->GetGoodPeoples().front()->Dead();
    PlayerLoop::Step(FRAME);
  };
  for (int i = 0; i < 60 * 20; ++i) play();
  std::vector<double> frames;
  frames.reserve(static_cast<std::size_t>(state.max_iterations));
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = AllocationCounter::Count();
    const auto start = std::chrono::steady_clock::now();
    play();
    const auto end = std::chrono::steady_clock::now();
    allocations += AllocationCounter::Count() - before;
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    frames.push_back(seconds * 1e6);
  }
  int onMesh = 0;
  for (const auto& bad : arena.generator->GetBadPeoples())
    if (auto* agent = bad ? bad->GetSceneObject().GetComponent<NavMeshAgent>() : nullptr)
      onMesh += agent->IsOnNavMesh();
  for (const auto& good : arena.generator->GetGoodPeoples())
    if (auto* agent = good ? good->GetSceneObject().GetComponent<NavMeshAgent>() : nullptr)
      onMesh += agent->IsOnNavMesh();
  std::sort(frames.begin(), frames.end());
  state.counters["p50_us"] = frames[frames.size() / 2];
  state.counters["p99_us"] = frames[frames.size() * 99 / 100];
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["attackers"] = static_cast<double>(arena.generator->GetBadPeoples().size());
  state.counters["on_mesh"] = onMesh;
}
BENCHMARK(BM_PeopleCrowd)->Arg(100)->Arg(300)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1800);

void BM_GetNearestLiveTarget(benchmark::State& state) {
  Arena arena;
  if (!arena.Ready()) {
    state.SkipWithError("no arena or no templates");
    return;
  }
  for (int i = 0; i < 100; ++i) arena.generator->CreateGoodPeople(arena.nav->RandomPosition());
  PlayerLoop::StepFrames(90, FRAME);  // out of Appear: nobody is chased, so all rest
  if (state.range(0) == 1)
    for (std::size_t i = 0; i < arena.generator->GetGoodPeoples().size(); i += 2)
      arena.generator->GetGoodPeoples()[i]->Run();
  Vector3 at(-7, 0, 40);
  for (auto _ : state) {
    benchmark::DoNotOptimize(arena.generator->GetNearestLiveTarget(at));
    at.x = at.x < -1.0f ? at.x + 0.37f : -13.0f;
  }
  state.SetLabel(state.range(0) == 1 ? "100 bystanders, half running" : "100 bystanders resting");
}
BENCHMARK(BM_GetNearestLiveTarget)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
