// Navigation: the game's sampling of walkable positions, the crowd's frame, and baking.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshGeometryCollector.h"
#include "engine/navigation/NavMeshShapes.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"

// Counts heap allocations, to show what a crowd frame allocates. The replacements pair malloc with
// free; g++ cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using engine::ENavMeshSourceKind;
using engine::NavMesh;
using engine::NavMeshBuildSource;
using engine::Vector3;

namespace {

NavMeshBuildSource Box(Vector3 lo, Vector3 hi, ENavMeshSourceKind kind) {
  NavMeshBuildSource s;
  s.kind = kind;
  engine::NavMeshShapes::AppendBox(engine::Matrix4x4::Identity(), (lo + hi) * 0.5f, hi - lo, s.vertices, s.indices);
  return s;
}

// An arena the size of the game's: 14 x 21 of ground under the sampled box, a wall with two gaps,
// a porch, and a dozen crates and barrels as obstacles or climbable walkable boxes.
std::vector<NavMeshBuildSource> ArenaSources() {
  std::vector<NavMeshBuildSource> s;
  s.push_back(Box({-14, -0.5f, 33}, {0, 0, 54}, ENavMeshSourceKind::Walkable));
  s.push_back(Box({-10.5f, -0.5f, 26}, {-3.5f, 0.2f, 33}, ENavMeshSourceKind::Walkable));
  s.push_back(Box({-14, 0, 43.5f}, {-9, 2, 44}, ENavMeshSourceKind::Walkable));
  s.push_back(Box({-7, 0, 43.5f}, {-5, 2, 44}, ENavMeshSourceKind::Walkable));
  s.push_back(Box({-3, 0, 43.5f}, {0, 2, 44}, ENavMeshSourceKind::Walkable));
  const float crates[][2] = {{-12, 36}, {-9, 38},  {-4, 37}, {-2, 40}, {-11, 41}, {-6, 47},
                             {-3, 49},  {-12, 50}, {-8, 51}, {-2, 52}, {-10, 46}, {-5, 35}};
  for (std::size_t i = 0; i < std::size(crates); ++i) {
    Vector3 lo(crates[i][0], 0, crates[i][1]), hi(crates[i][0] + 0.9f, 0.8f, crates[i][1] + 0.9f);
    s.push_back(Box(lo, hi, i % 2 ? ENavMeshSourceKind::Obstacle : ENavMeshSourceKind::Walkable));
  }
  return s;
}

const engine::NavMeshData& Arena() {
  static const engine::NavMeshData data = *engine::NavMeshBuilder::Build(ArenaSources(), {});
  return data;
}

// The game's grid: x -13 .. -1, z 34 .. 53 every 0.5, 975 points, each within 1 of the mesh.
void BM_SampleArenaGrid(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  NavMesh::AddNavMeshData(Arena());
  std::vector<Vector3> positions;
  positions.reserve(975);
  for (auto _ : state) {
    positions.clear();
    for (float x = -13.0f; x <= -1.0f; x += 0.5f)
      for (float z = 34.0f; z <= 53.0f; z += 0.5f)
        if (auto hit = NavMesh::SamplePosition({x, 0.0f, z}, 1.0f)) positions.push_back(hit->position);
    benchmark::DoNotOptimize(positions.data());
  }
  state.counters["sampled"] = static_cast<double>(positions.size());
  state.counters["polygons"] = Arena().PolygonCount();
  NavMesh::RemoveAllNavMeshData();
}
BENCHMARK(BM_SampleArenaGrid)->Unit(benchmark::kMicrosecond);

// One frame of the crowd: agents walking between random points of the arena, each given a new
// destination when it gets close to its own (as the game's bystanders do), and every fifth one
// re-aimed every 0.3 s (as attackers do).
void BM_CrowdFrame(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  const int count = static_cast<int>(state.range(0));
  engine::Random::InitState(7);
  auto& scene = engine::SceneManager::CreateScene("Crowd");
  NavMesh::AddNavMeshData(Arena());
  NavMesh::SetPathfindingIterationsPerFrame(500);
  NavMesh::SetAvoidancePredictionTime(0.5f);
  auto randomPoint = [] {
    for (;;) {
      Vector3 p(engine::Random::Range(-13.0f, -1.0f), 0.0f, engine::Random::Range(34.0f, 53.0f));
      if (auto hit = NavMesh::SamplePosition(p, 1.0f)) return hit->position;
    }
  };
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    auto* o = engine::SceneObject::Create("Agent" + std::to_string(i), scene);
    o->GetTransform().SetPosition(randomPoint());
    auto* agent = o->AddComponent<engine::NavMeshAgent>();
    agent->SetAvoidancePriority(i % 2 ? i : 50 + i);
    agent->SetDestination(randomPoint());
    agents.push_back(agent);
  }
  engine::PlayerLoop::StepFrames(30, 1.0f / 60.0f);  // paths found, everybody walking
  int frame = 0;
  const long before = g_allocations.load();
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < count; ++i) {
      engine::NavMeshAgent* a = agents[static_cast<std::size_t>(i)];
      if (a->GetRemainingDistance() <= 0.5f || (i % 5 == 0 && frame % 18 == 0)) a->SetDestination(randomPoint());
    }
    engine::PlayerLoop::Step(1.0f / 60.0f);
  }
  state.counters["agents"] = NavMesh::ActiveAgentCount();
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CrowdFrame)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// Baking the arena from its triangles.
void BM_BakeArena(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  const auto sources = ArenaSources();
  int polygons = 0;
  for (auto _ : state) {
    auto data = engine::NavMeshBuilder::Build(sources, {});
    polygons = data ? data->PolygonCount() : 0;
    benchmark::DoNotOptimize(polygons);
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BakeArena)->Unit(benchmark::kMillisecond);

// The game's grid over each baked environment, when the build has baked them.
void BM_SampleBakedEnvironment(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  char name[32];
  std::snprintf(name, sizeof name, "Environment_%02d", static_cast<int>(state.range(0)));
  engine::Log::SetMuted(true);
  auto data = engine::NavMeshData::LoadBaked(name);
  engine::Log::SetMuted(false);
  if (!data) {
    state.SkipWithError("not baked; build the navmesh target first");
    return;
  }
  NavMesh::AddNavMeshData(*data);
  int sampled = 0;
  for (auto _ : state) {
    sampled = 0;
    for (float x = -13.0f; x <= -1.0f; x += 0.5f)
      for (float z = 34.0f; z <= 53.0f; z += 0.5f) sampled += NavMesh::SamplePosition({x, 0.0f, z}, 1.0f).has_value();
    benchmark::DoNotOptimize(sampled);
  }
  state.counters["sampled"] = sampled;
  NavMesh::RemoveAllNavMeshData();
}
BENCHMARK(BM_SampleBakedEnvironment)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

// What the bake tool does with a scene file of many root objects, each with a collider and an
// obstacle: load it, collect the bake input, unload it. Linear in the roots.
void BM_BakeToolRoots(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::RegisterPhysicsTypes();
  engine::RegisterNavigationTypes();
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < count; ++i)
    objects.push_back({{"name", "Root" + std::to_string(i)},
                       {"transform", {{"localPosition", {i % 100, 0, i / 100}}}},
                       {"components", {{{"type", "BoxCollider"}}, {{"type", "NavMeshObstacle"}}}}});
  const nlohmann::json document = {{"name", "Roots"}, {"objects", objects}};
  engine::Log::SetMuted(true);
  std::size_t collected = 0;
  for (auto _ : state) {
    engine::World world;  // dropped with the roots at the end of the iteration, as the tool's is
    engine::Scene& scene = engine::SceneManager::CreateScene("Roots");
    if (!engine::SceneFile::Load(scene, document)) state.SkipWithError("the scene does not load");
    collected = engine::NavMeshGeometryCollector::Collect(&scene).size();
  }
  engine::Log::SetMuted(false);
  state.counters["roots"] = count;
  state.counters["sources"] = static_cast<double>(collected);
  state.SetComplexityN(count);
}
BENCHMARK(BM_BakeToolRoots)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
