// Particle figures: 10,000 live particles simulated and their billboards built, per frame; and
// effects spawned and given back through the pools once they are warm.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEffectFile.h"
#include "engine/particles/ParticleSystem.h"
#include "framework/particle/ParticleManager.h"
#include "framework/particle/ParticleObject.h"
#include "framework/particle/ParticleTypes.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

RenderView GameView() {
  RenderView view;
  view.position = {-7.0f, 6.5f, 23.5f};
  Quaternion look = Quaternion::LookRotation(Vector3(-7.0f, 0.0f, 41.0f) - view.position);
  view.forward = look * Vector3::Forward();
  view.worldToCamera = Matrix4x4::TRS(view.position, look, Vector3::One()).Inverse();
  return view;
}

// 10 systems of 1,000 steady particles each (alpha blended, so sorted, with colour and size over
// life, drag and gravity), stepped by the world's particle system and built for the game's camera.
void BM_TenThousandParticles(benchmark::State& state) {
  World world;
  RegisterParticleTypes();
  SceneManager::CreateScene("Bench");
  std::vector<ParticleSystem*> systems;
  const bool stretch = state.range(0) != 0;
  for (int i = 0; i < 10; ++i) {
    auto* o = SceneObject::Create("Fx");
    o->GetTransform().SetPosition(
        {-7.0f + static_cast<float>(i % 5) * 2.0f, 0.0f, 36.0f + static_cast<float>(i / 5) * 3.0f});
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Main().maxParticles = 1000;
    ps->Main().startLifetime = 1.0f;
    ps->Main().startSpeed = {1.0f, 3.0f};
    ps->Main().startSize = {0.1f, 0.3f};
    ps->Main().gravityModifier = 0.3f;
    ps->Main().simulationSpace = EParticleSimulationSpace::World;
    ps->Emission().rateOverTime = 1000.0f;
    ps->Shape().shapeType = EParticleShapeType::Sphere;
    ps->LimitVelocityOverLifetime().enabled = true;
    ps->LimitVelocityOverLifetime().drag = 0.5f;
    ps->ColorOverLifetime().enabled = true;
    ps->ColorOverLifetime().color.keys = {{0.0f, Color::White()}, {1.0f, Color(1, 1, 1, 0)}};
    ps->SizeOverLifetime().enabled = true;
    ps->SizeOverLifetime().size.keys = {{0.0f, 0.5f}, {1.0f, 1.5f}};
    ps->RendererModule().renderMode = stretch ? EParticleRenderMode::Stretch : EParticleRenderMode::Billboard;
    ps->Emit(1000);
    systems.push_back(ps);
  }
  RenderView view = GameView();
  PlayerLoop::StepFrames(90, FRAME);                           // steady: as many born as die
  for (ParticleSystem* ps : systems) ps->BuildVertices(view);  // the buffers' first (and last) sizing
  long long before = AllocationCounter::Count();
  int live = 0;
  for (auto _ : state) {
    ParticleSystem::StepAll(FRAME);
    live = 0;
    for (ParticleSystem* ps : systems) {
      ps->BuildVertices(view);
      live += ps->ParticleCount();
    }
    benchmark::DoNotOptimize(systems.front()->Vertices().data());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
  state.counters["live_particles"] = live;
}
BENCHMARK(BM_TenThousandParticles)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A frame with 100 effect spawns through the particle manager, and the effects given back by their
// watch when their particles die: the pools are warm, nothing is made or destroyed.
void BM_EffectSpawnsThroughPools(benchmark::State& state) {
  World world;
  RegisterParticleTypes();
  framework::RegisterParticleTypes();
  SceneManager::CreateScene("Bench");
  auto* o = SceneObject::Create("Fx_BulletImpact");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->Main().looping = false;
  ps->Main().duration = 0.1f;
  ps->Main().startLifetime = {0.1f, 0.2f};
  ps->Emission().rateOverTime = 0.0f;
  ps->Emission().bursts = {{0.0f, 12, 1, 0.0f}};
  auto* child = SceneObject::Create("Sparks", &o->GetTransform())->AddComponent<ParticleSystem>();
  child->Main().looping = false;
  child->Main().duration = 0.1f;
  child->Main().startLifetime = 0.15f;
  child->Emission().rateOverTime = 0.0f;
  child->Emission().bursts = {{0.0f, 8, 1, 0.0f}};
  auto* templ = o->AddComponent<framework::ParticleObject>();
  templ->SetCheckInterval(0.0f);
  o->SetActive(false);
  auto* manager = framework::ParticleManager::Instance();
  manager->Preload(templ, 150);
  // Warm up: every copy has lived once.
  for (int f = 0; f < 30; ++f) {
    for (int i = 0; i < 5; ++i)
      manager->Spawn(templ, {static_cast<float>(i), 0, 0}, Quaternion::Identity(), 1.0f + 0.1f * (i % 2));
    PlayerLoop::Step(FRAME);
  }
  PlayerLoop::StepFrames(30, FRAME);
  long long before = AllocationCounter::Count();
  long long spawns = 0;
  for (auto _ : state) {
    // 100 spawns a second at 60 frames a second: 5 in every third frame, and the frames between.
    for (int i = 0; i < 5; ++i) {
      benchmark::DoNotOptimize(
          manager->Spawn(templ, {static_cast<float>(i), 0, 0}, Quaternion::Identity(), 1.0f + 0.1f * (i % 2)));
      ++spawns;
    }
    PlayerLoop::StepFrames(3, FRAME);
  }
  state.counters["allocs_per_spawn"] =
      static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(spawns);
  state.counters["allocs_total"] = static_cast<double>(AllocationCounter::Count() - before);
}
BENCHMARK(BM_EffectSpawnsThroughPools)->Unit(benchmark::kMicrosecond);

}  // namespace
