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

// Relies on EndOfFrame being the last enumerator; a phase added after it would index past the
// array.
constexpr std::size_t PHASES = static_cast<std::size_t>(EPlayerLoopPhase::EndOfFrame) + 1;

struct SystemEntry {
  PlayerLoopHandle handle;
  int order;
  PlayerLoop::System system;
};

// The systems added at run time. Each phase's list is replaced, never changed in place, so a running
// phase keeps its snapshot and running a phase allocates nothing.
using SystemList = std::vector<SystemEntry>;

struct Systems {
  std::array<std::shared_ptr<const SystemList>, PHASES> phases;
  PlayerLoopHandle next = 0;
  int targetFrameRate = -1;
  bool quitRequested = false;
};

Systems& Sys() { return World::Current().Get<Systems>(); }

// The engine's systems of each phase, by ascending order (the table lists them in the order they
// run): the same rows for every world.
struct TableRows {
  std::array<std::vector<const EngineSystem*>, PHASES> phases;
  TableRows() {
    for (const EngineSystem& row : EngineSystems::All()) phases[static_cast<std::size_t>(row.phase)].push_back(&row);
  }
};
const TableRows& Table() {
  static const TableRows rows;
  return rows;
}

template <typename F>
void Guarded(F&& run) {
  try {
    run();
  } catch (const std::exception& ex) {
    Log::Error("a player loop system threw: {}", ex.what());
  }
}

// Every world runs the engine's table; the systems added to it at run time take their place by
// order among the table's rows, after them at an equal order.
void RunPhase(EPlayerLoopPhase phase) {
  World& world = World::Current();
  const auto& rows = Table().phases[static_cast<std::size_t>(phase)];
  const std::size_t n = rows.size();
  // A snapshot: systems added or removed while the phase runs take effect from the next frame.
  // Without any (the common case) the phase runs the table alone, touching no shared count.
  const std::shared_ptr<const SystemList>& added = Sys().phases[static_cast<std::size_t>(phase)];
  if (!added || added->empty()) {
    for (std::size_t i = 0; i < n; ++i) Guarded([&] { EngineSystems::Run(rows[i]->system, world); });
    return;
  }
  std::shared_ptr<const SystemList> snapshot = added;
  std::size_t i = 0;
  for (const SystemEntry& e : *snapshot) {
    for (; i < n && rows[i]->order <= e.order; ++i) Guarded([&] { EngineSystems::Run(rows[i]->system, world); });
    Guarded([&] { e.system(); });
  }
  for (; i < n; ++i) Guarded([&] { EngineSystems::Run(rows[i]->system, world); });
}

}  // namespace

PlayerLoopHandle PlayerLoop::AddSystem(EPlayerLoopPhase phase, System system, int order) {
  Systems& s = Sys();
  auto& slot = s.phases[static_cast<std::size_t>(phase)];
  auto list = slot ? std::make_shared<SystemList>(*slot) : std::make_shared<SystemList>();
  // Incremented before use, so 0 is never handed out as a handle.
  PlayerLoopHandle h = ++s.next;
  // upper_bound lands after equal orders, which keeps insertion order: adding order 0 to a list of
  // 0, 0, 5 inserts at index 2.
  auto at =
      std::upper_bound(list->begin(), list->end(), order, [](int o, const SystemEntry& e) { return o < e.order; });
  list->insert(at, SystemEntry{h, order, std::move(system)});
  slot = std::move(list);
  return h;
}

void PlayerLoop::RemoveSystem(PlayerLoopHandle handle) {
  // The handle does not record its phase, so every existing list is copied and filtered. An
  // unknown handle changes nothing.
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
  // Only game time is capped. With a maximum of 0.1, a 0.5 second frame adds 0.5 to realtime but
  // 0.1 to unscaledTime.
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
  // With time 0.05, fixedTime 0 and a step of 0.02, two steps run and the remaining 0.01 carries
  // over to later frames. The small slack keeps rounding from delaying a step that is due.
  while (clock.fixedTime + clock.fixedDeltaTime <= clock.time + 1e-9) {
    clock.inPhysicsStep = true;
    Lifecycle::CallPhysicsStep();
    RunPhase(EPlayerLoopPhase::PhysicsStep);
    Routines::ResumePhysicsWaits();
    clock.inPhysicsStep = false;
    clock.fixedTime += clock.fixedDeltaTime;
  }

  // Run again because the fixed steps may have left new starts pending, which must come before the
  // update.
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
  // Measured on the uncapped realtime, so the frame time must be above 0 for the loop to end.
  // Whole frames may overshoot: 1 second in 0.3 steps takes four.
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
    // The first frame has no predecessor to measure against, so it gets 0.
    step(frames == 0 ? 0.0f : dt);
    ++frames;
    if (int fps = TargetFrameRate(); fps > 0) {
      // Counted from the start of the frame, so work time is included: at 50 fps, 5 ms of work
      // leaves a 15 ms sleep. A late frame does not sleep.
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
