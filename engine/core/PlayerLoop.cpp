#include "engine/core/PlayerLoop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/EngineSystems.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

constexpr std::size_t PHASES = static_cast<std::size_t>(EPlayerLoopPhase::EndOfFrame) + 1;

struct SystemEntry {
  PlayerLoopHandle handle;
  int order;
  PlayerLoop::System system;
};

// Each phase's list is replaced, never changed in place, so a running phase keeps its snapshot and
// running a phase allocates nothing.
using SystemList = std::vector<SystemEntry>;

struct Systems {
  std::array<std::shared_ptr<const SystemList>, PHASES> phases;
  PlayerLoopHandle next = 0;
  int targetFrameRate = -1;
  bool quitRequested = false;

  // The world's loop starts with every system of the engine's table in its place.
  Systems() {
    std::array<std::shared_ptr<SystemList>, PHASES> lists;
    for (auto& list : lists) list = std::make_shared<SystemList>();
    for (const EngineSystem& row : EngineSystems::All()) {
      const ESystem system = row.system;
      Insert(*lists[static_cast<std::size_t>(row.phase)], row.order,
             [system] { EngineSystems::Run(system, World::Current()); });
    }
    for (std::size_t p = 0; p < PHASES; ++p) phases[p] = std::move(lists[p]);
  }

  PlayerLoopHandle Insert(SystemList& list, int order, PlayerLoop::System system) {
    PlayerLoopHandle h = ++next;
    auto at =
        std::upper_bound(list.begin(), list.end(), order, [](int o, const SystemEntry& e) { return o < e.order; });
    list.insert(at, SystemEntry{h, order, std::move(system)});
    return h;
  }
};

Systems& Sys() { return World::Current().Get<Systems>(); }

void RunPhase(EPlayerLoopPhase phase) {
  // A snapshot: systems added or removed while the phase runs take effect from the next frame.
  std::shared_ptr<const SystemList> snapshot = Sys().phases[static_cast<std::size_t>(phase)];
  if (!snapshot) return;
  for (const SystemEntry& e : *snapshot) {
    try {
      e.system();
    } catch (const std::exception& ex) {
      Log::Error("a player loop system threw: {}", ex.what());
    }
  }
}

}  // namespace

PlayerLoopHandle PlayerLoop::AddSystem(EPlayerLoopPhase phase, System system, int order) {
  Systems& s = Sys();
  auto& slot = s.phases[static_cast<std::size_t>(phase)];
  auto list = slot ? std::make_shared<SystemList>(*slot) : std::make_shared<SystemList>();
  PlayerLoopHandle h = s.Insert(*list, order, std::move(system));
  slot = std::move(list);
  return h;
}

void PlayerLoop::RemoveSystem(PlayerLoopHandle handle) {
  for (auto& slot : Sys().phases) {
    if (!slot) continue;
    auto list = std::make_shared<SystemList>(*slot);
    list->erase(std::remove_if(list->begin(), list->end(), [&](const SystemEntry& e) { return e.handle == handle; }),
                list->end());
    slot = std::move(list);
  }
}

void PlayerLoop::Step(float realDeltaSeconds) {
  // One scope for the whole frame: whatever is destroyed during it, by components or by systems,
  // is freed when the frame is over.
  Lifecycle::CallScope scope;
  Clock& clock = Time::Current();
  float real = realDeltaSeconds < 0.0f ? 0.0f : realDeltaSeconds;
  float unscaled = std::min(real, clock.maximumDeltaTime);
  clock.realtime += real;
  clock.unscaledDeltaTime = unscaled;
  clock.deltaTime = unscaled * clock.timeScale;
  clock.unscaledTime += unscaled;
  clock.time += clock.deltaTime;
  ++clock.frameCount;

  SceneManager::ProcessPending();
  RunPhase(EPlayerLoopPhase::EarlyUpdate);

  // Fixed steps catch game time up; none run while the time scale is 0.
  Lifecycle::RunPendingStarts();
  while (clock.fixedTime + clock.fixedDeltaTime <= clock.time + 1e-9) {
    clock.inPhysicsStep = true;
    Lifecycle::CallPhysicsStep();
    RunPhase(EPlayerLoopPhase::PhysicsStep);
    Routines::ResumePhysicsWaits();
    clock.inPhysicsStep = false;
    clock.fixedTime += clock.fixedDeltaTime;
  }

  Lifecycle::RunPendingStarts();
  Lifecycle::CallUpdate();
  RunPhase(EPlayerLoopPhase::Update);
  Routines::ResumeUpdateWaits();
  RunPhase(EPlayerLoopPhase::PostUpdate);
  RunPhase(EPlayerLoopPhase::Animation);
  Lifecycle::CallLateUpdate();
  RunPhase(EPlayerLoopPhase::LateUpdate);
  RunPhase(EPlayerLoopPhase::Render);
  Routines::ResumeEndOfFrameWaits();
  RunPhase(EPlayerLoopPhase::EndOfFrame);
  Lifecycle::FlushDestroyQueue();
}

void PlayerLoop::StepFrames(int frames, float realDeltaSeconds) {
  for (int i = 0; i < frames; ++i) Step(realDeltaSeconds);
}

void PlayerLoop::StepSeconds(float seconds, float realDeltaSeconds) {
  double end = Time::RealtimeSinceStartup() + seconds - 1e-9;
  while (Time::RealtimeSinceStartup() < end) Step(realDeltaSeconds);
}

void PlayerLoop::Run(int maxFrames, void (*step)(float)) {
  if (!step) step = &Step;
  using RealClock = std::chrono::steady_clock;
  auto last = RealClock::now();
  int frames = 0;
  while (!QuitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
    auto now = RealClock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    step(frames == 0 ? 0.0f : dt);
    ++frames;
    if (int fps = TargetFrameRate(); fps > 0) {
      auto frameEnd = now + std::chrono::duration_cast<RealClock::duration>(std::chrono::duration<double>(1.0 / fps));
      std::this_thread::sleep_until(frameEnd);
    }
  }
}

int PlayerLoop::TargetFrameRate() { return Sys().targetFrameRate; }
void PlayerLoop::SetTargetFrameRate(int fps) { Sys().targetFrameRate = fps; }
void PlayerLoop::RequestQuit() { Sys().quitRequested = true; }
bool PlayerLoop::QuitRequested() { return Sys().quitRequested; }

}  // namespace engine
