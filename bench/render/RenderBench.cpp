// Costs of drawing the demo scene, the arenas and the cast: the renderer's CPU work per frame
// (culling, skinning, sorting, commands) on the null device, and whole frames on the OpenGL ES
// device offscreen at the phone size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/StaticBatching.h"
#include "engine/ui/UiTypes.h"

using namespace engine;

namespace {

bool LoadScene(EGraphicsMode mode, benchmark::State& state, const char* scene, bool withCamera);

bool LoadDemo(EGraphicsMode mode, benchmark::State& state) { return LoadScene(mode, state, "RenderDemo", false); }

// An arena as the game shows it: its scene seen from the game's camera spot. Colliders and
// navigation obstacles are not the renderer's business and are skipped.
bool LoadArena(EGraphicsMode mode, benchmark::State& state) {
  char name[32];
  std::snprintf(name, sizeof name, "Environment_%02d", static_cast<int>(state.range(1)));
  SceneFile::SetSkipUnknownTypes(true);
  bool ok = LoadScene(mode, state, name, true);
  SceneFile::SetSkipUnknownTypes(false);
  return ok;
}

bool LoadScene(EGraphicsMode mode, benchmark::State& state, const char* scene, bool withCamera) {
  RegisterUiTypes();
  RegisterRenderTypes();
  GraphicsSettings settings;
  settings.mode = mode;
  settings.window.width = 540;
  settings.window.height = 960;
  settings.window.msaaSamples = static_cast<int>(state.range(0));
  Graphics::Shutdown();
  if (!Graphics::Start(settings)) {
    state.SkipWithError(("no graphics: " + Graphics::LastError()).c_str());
    return false;
  }
  if (!SceneManager::LoadScene(scene)) {
    state.SkipWithError("the scene does not load");
    return false;
  }
  if (withCamera) {
    SceneObject* eye = SceneObject::Create("Camera");
    eye->SetTag(Camera::MAIN_CAMERA_TAG);
    eye->GetTransform().SetPosition({-7.0f, 6.5f, 23.5f});
    eye->GetTransform().LookAt({-7.0f, 0.0f, 41.0f});
    eye->AddComponent<Camera>()->SetFieldOfView(60.0f);
  }
  PlayerLoop::StepFrames(3, 1.0f / 60.0f);  // programs compiled, meshes uploaded
  return true;
}

void Report(benchmark::State& state) {
  const RenderStats& s = Graphics::LastFrameStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["shadow_draws"] = s.shadowCasterDraws;
  state.counters["visible"] = s.visibleRenderers;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Times the front end's frames of what is loaded on the null device, with their allocations, then
// shuts the graphics down.
void TimeRendererCpu(benchmark::State& state) {
  long long before = AllocationCounter::Count();
  for (auto _ : state) Graphics::RenderFrame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
  Report(state);
  Graphics::Shutdown();
}

// The front end alone: what a frame of the demo costs the main thread before any GPU work.
void BM_DemoFrameRendererCpu(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  if (!LoadDemo(EGraphicsMode::Null, state)) return;
  TimeRendererCpu(state);
}
BENCHMARK(BM_DemoFrameRendererCpu)->Arg(0)->Unit(benchmark::kMicrosecond);

// Whole frames of the loop offscreen at 540 x 960, waiting for the GPU to finish each one
// (Mesa's software rasteriser here, so this is a CPU figure as well). The argument is the
// multisampling count.
void BM_DemoFrameOffscreen(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  if (!LoadDemo(EGraphicsMode::Offscreen, state)) return;
  for (auto _ : state) {
    PlayerLoop::Step(1.0f / 60.0f);
    Graphics::Device().Finish();
  }
  Report(state);
  Graphics::Shutdown();
}
BENCHMARK(BM_DemoFrameOffscreen)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two figures for the arenas (second argument: the arena's number).
void BM_ArenaFrameRendererCpu(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  if (!LoadArena(EGraphicsMode::Null, state)) return;
  TimeRendererCpu(state);
}
BENCHMARK(BM_ArenaFrameRendererCpu)->ArgsProduct({{0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}})->Unit(benchmark::kMicrosecond);

// Static batching at an arena's load: its static shapes merged into batches (every batch given back
// and merged again each time). The first argument is unused, the second the arena's number.
void BM_ArenaStaticBatching(benchmark::State& state) {
  engine::World world;
  StaticBatching::SetEnabled(false);
  if (!LoadArena(EGraphicsMode::Null, state)) return;
  Scene& scene = *SceneManager::GetActiveScene();
  std::vector<MeshRenderer*> renderers = SceneManager::FindObjectsOfType<MeshRenderer>();
  int batches = 0;
  for (auto _ : state) {
    batches = StaticBatching::Combine(scene);
    state.PauseTiming();
    for (MeshRenderer* r : renderers) {  // leaving a batch: disabled and enabled again
      r->SetEnabled(false);
      r->SetEnabled(true);
    }
    StaticBatching::Update();
    state.ResumeTiming();
  }
  state.counters["batches"] = batches;
  state.counters["shapes"] = static_cast<double>(renderers.size());
  Graphics::Shutdown();
}
BENCHMARK(BM_ArenaStaticBatching)->ArgsProduct({{0}, {0, 1, 7}})->Unit(benchmark::kMicrosecond);

void BM_ArenaFrameOffscreen(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  if (!LoadArena(EGraphicsMode::Offscreen, state)) return;
  for (auto _ : state) {
    PlayerLoop::Step(1.0f / 60.0f);
    Graphics::Device().Finish();
  }
  Report(state);
  Graphics::Shutdown();
}
BENCHMARK(BM_ArenaFrameOffscreen)->ArgsProduct({{0}, {0, 4, 7}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The first arena with the cast of a full level on it: the gunslinger and `pairs` bystanders, each
// with the bandit who hunts them, every one posed differently (their animators are not run: the
// renderer works out every skin each frame whether the bones moved or not).
bool LoadCast(EGraphicsMode mode, benchmark::State& state, int pairs) {
  SceneFile::SetSkipUnknownTypes(true);
  bool ok = LoadScene(mode, state, "Environment_00", true);
  if (ok) {
    auto place = [](const char* name, Vector3 at, float turn) {
      auto t = Template::Load(name);
      SceneObject* o = t ? t->Instantiate(at, Quaternion::Euler(0, turn, 0)) : nullptr;
      if (!o) return;
      for (const char* bone : {"Hips/Spine/Chest/LeftUpperArm", "Hips/Spine/Chest/RightUpperArm", "Hips/LeftUpperLeg"})
        if (Transform* b = o->GetTransform().Find(bone)) b->SetLocalEulerAngles({turn * 0.3f, 0, -turn * 0.2f});
    };
    place("Cowboy", {-7.0f, 0.0f, 29.0f}, 0.0f);
    for (int i = 0; i < pairs; ++i) {
      float x = -11.0f + 8.0f * static_cast<float>(i % 5) / 4.0f, z = 36.0f + 3.0f * static_cast<float>(i / 5);
      char good[16], bad[16];
      std::snprintf(good, sizeof good, "Bystander_%d", i % 4);
      std::snprintf(bad, sizeof bad, "Bandit_%d", i % 3);
      place(good, {x, 0.0f, z}, 37.0f * static_cast<float>(i));
      place(bad, {x + 1.0f, 0.0f, z - 1.0f}, 53.0f * static_cast<float>(i));
    }
    PlayerLoop::StepFrames(3, 1.0f / 60.0f);
  }
  SceneFile::SetSkipUnknownTypes(false);
  return ok;
}

// Second argument: the pairs.
void BM_CastFrameRendererCpu(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  if (!LoadCast(EGraphicsMode::Null, state, static_cast<int>(state.range(1)))) return;
  Graphics::RenderFrame();  // the first frame sizes the lists, finds the bones and sizes the skins
  TimeRendererCpu(state);
}
BENCHMARK(BM_CastFrameRendererCpu)->ArgsProduct({{0}, {10, 100}})->Unit(benchmark::kMicrosecond);

void BM_CastFrameOffscreen(benchmark::State& state) {
  engine::World world;  // everything the benchmark makes goes with it
  if (!LoadCast(EGraphicsMode::Offscreen, state, static_cast<int>(state.range(1)))) return;
  for (auto _ : state) {
    PlayerLoop::Step(1.0f / 60.0f);
    Graphics::Device().Finish();
  }
  Report(state);
  Graphics::Shutdown();
}
BENCHMARK(BM_CastFrameOffscreen)->ArgsProduct({{0}, {10}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
