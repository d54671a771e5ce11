// Cost of the physics queries the game leans on and of a simulation step, and proof that a warm
// world does not allocate: every operator new of this program is counted and reported.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int RAYS = 10000;

// An arena of 40 x 40 units with a floor and 50 static boxes of 1 to 3 units on it, seeded.
void BuildArena() {
  Scene& scene = SceneManager::CreateScene("Bench");
  SceneObject* floor = SceneObject::Create("Floor", scene);
  floor->GetTransform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  Random::InitState(7);
  for (int i = 0; i < 49; ++i) {
    SceneObject* o = SceneObject::Create("Box", scene);
    o->SetLayer(i % 2 == 0 ? 8 : 9);
    const Vector3 size(Random::Range(1.0f, 3.0f), Random::Range(1.0f, 3.0f), Random::Range(1.0f, 3.0f));
    o->GetTransform().SetPosition({Random::Range(-18.0f, 18.0f), size.y * 0.5f, Random::Range(-18.0f, 18.0f)});
    o->GetTransform().SetEulerAngles({0, Random::Range(0.0f, 90.0f), 0});
    o->AddComponent<BoxCollider>()->SetSize(size);
  }
}

struct RaySet {
  std::vector<Vector3> origins;
  std::vector<Vector3> directions;
};

// Rays from head height in every direction, as aim lines and sight checks cast them.
RaySet MakeRays() {
  RaySet rays;
  for (int i = 0; i < RAYS; ++i) {
    rays.origins.push_back({Random::Range(-15.0f, 15.0f), Random::Range(0.5f, 2.0f), Random::Range(-15.0f, 15.0f)});
    rays.directions.push_back(
        Vector3(Random::Range(-1.0f, 1.0f), Random::Range(-0.3f, 0.1f), Random::Range(-1.0f, 1.0f)));
  }
  return rays;
}

void Report(benchmark::State& state, long allocations, long hits) {
  state.counters["allocs_per_10k_rays"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["hits_per_10k_rays"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * RAYS);
}

// 10,000 rays into a caller's buffer, every hit listed; `autoSync` off measures the ray tests alone.
void BM_RaycastNonAlloc(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  BuildArena();
  Physics::SetAutoSyncTransforms(state.range(0) != 0);
  const RaySet rays = MakeRays();
  std::array<RaycastHit, 8> buffer;
  for (int i = 0; i < RAYS; ++i) Physics::RaycastNonAlloc(rays.origins[i], rays.directions[i], buffer, 50.0f);  // warm
  long hits = 0;
  const long long before = AllocationCounter::Count();
  for (auto _ : state)
    for (int i = 0; i < RAYS; ++i)
      hits += Physics::RaycastNonAlloc(rays.origins[i], rays.directions[i], buffer, 50.0f, 1 << 8);
  Report(state, AllocationCounter::Count() - before, hits);
}
BENCHMARK(BM_RaycastNonAlloc)->ArgName("autoSync")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The nearest hit of 10,000 rays, as the aim line and the ground snap ask.
void BM_RaycastNearest(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  BuildArena();
  const RaySet rays = MakeRays();
  for (int i = 0; i < RAYS; ++i) benchmark::DoNotOptimize(Physics::Raycast(rays.origins[i], rays.directions[i], 50.0f));
  long hits = 0;
  const long long before = AllocationCounter::Count();
  for (auto _ : state)
    for (int i = 0; i < RAYS; ++i) hits += Physics::Raycast(rays.origins[i], rays.directions[i], 50.0f) ? 1 : 0;
  Report(state, AllocationCounter::Count() - before, hits);
}
BENCHMARK(BM_RaycastNearest)->Unit(benchmark::kMillisecond);

// One physics step (a frame of exactly one fixed step) with 100 dynamic bodies falling into a
// pile on the arena floor; every 150 steps they are dropped again so that they stay awake.
void BM_Step100Bodies(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  BuildArena();
  Scene& scene = *SceneManager::GetActiveScene();
  std::vector<Transform*> bodies;
  for (int i = 0; i < 100; ++i) {
    SceneObject* o = SceneObject::Create("Body", scene);
    if (i % 2 == 0)
      o->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
    else
      o->AddComponent<SphereCollider>()->SetRadius(0.35f);
    o->AddComponent<Rigidbody>();
    bodies.push_back(&o->GetTransform());
  }
  auto drop = [&] {
    for (int i = 0; i < 100; ++i) {
      bodies[static_cast<std::size_t>(i)]->SetPositionAndRotation(
          {static_cast<float>(i % 5) * 0.7f - 1.4f, 4.0f + static_cast<float>(i / 25) * 0.8f,
           static_cast<float>((i / 5) % 5) * 0.7f - 1.4f},
          Quaternion::Identity());
      bodies[static_cast<std::size_t>(i)]->GetSceneObject().GetComponent<Rigidbody>()->SetVelocity({0, -1, 0});
    }
  };
  const float dt = Time::FixedDeltaTime();
  drop();
  for (int i = 0; i < 150; ++i) PlayerLoop::Step(dt);  // pools and pair caches warm
  drop();
  long steps = 0;
  long allocations = 0;
  for (auto _ : state) {
    if (++steps % 150 == 0) {
      state.PauseTiming();
      drop();
      state.ResumeTiming();
    }
    const long long before = AllocationCounter::Count();
    PlayerLoop::Step(dt);
    allocations += AllocationCounter::Count() - before;
  }
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Step100Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace
