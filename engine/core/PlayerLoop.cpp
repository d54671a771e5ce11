#include "engine/core/PlayerLoop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Layers.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace engine {

int PlayerLoop::_targetFrameRate = -1;
bool PlayerLoop::_quitRequested = false;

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
  std::vector<std::function<void()>> resetHooks;
};

Systems& Sys() {
  static Systems s;
  return s;
}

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
  PlayerLoopHandle h = ++s.next;
  auto at = std::upper_bound(list->begin(), list->end(), order, [](int o, const SystemEntry& e) { return o < e.order; });
  list->insert(at, SystemEntry{h, order, std::move(system)});
  slot = std::move(list);
  return h;
}

void PlayerLoop::RemoveSystem(PlayerLoopHandle handle) {
  for (auto& slot : Sys().phases) {
    if (!slot) continue;
    auto list = std::make_shared<SystemList>(*slot);
    list->erase(std::remove_if(list->begin(), list->end(), [&](const SystemEntry& e) { return e.handle == handle; }), list->end());
    slot = std::move(list);
  }
}

void PlayerLoop::Step(float realDeltaSeconds) {
  float real = realDeltaSeconds < 0.0f ? 0.0f : realDeltaSeconds;
  float unscaled = std::min(real, Time::_maximumDeltaTime);
  Time::_realtime += real;
  Time::_unscaledDeltaTime = unscaled;
  Time::_deltaTime = unscaled * Time::_timeScale;
  Time::_unscaledTime += unscaled;
  Time::_time += Time::_deltaTime;
  ++Time::_frameCount;

  SceneManager::ProcessPending();
  RunPhase(EPlayerLoopPhase::EarlyUpdate);

  // Fixed steps catch game time up; none run while the time scale is 0.
  Lifecycle::RunPendingStarts();
  while (Time::_fixedTime + Time::_fixedDeltaTime <= Time::_time + 1e-9) {
    Time::_inPhysicsStep = true;
    Lifecycle::CallPhysicsStep();
    RunPhase(EPlayerLoopPhase::PhysicsStep);
    Routines::ResumePhysicsWaits();
    Time::_inPhysicsStep = false;
    Time::_fixedTime += Time::_fixedDeltaTime;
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

void PlayerLoop::Run(int maxFrames) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int frames = 0;
  while (!_quitRequested && (maxFrames <= 0 || frames < maxFrames)) {
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    Step(frames == 0 ? 0.0f : dt);
    ++frames;
    if (_targetFrameRate > 0) {
      auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _targetFrameRate));
      std::this_thread::sleep_until(frameEnd);
    }
  }
}

void PlayerLoop::AddResetHook(std::function<void()> hook) { Sys().resetHooks.push_back(std::move(hook)); }

void PlayerLoop::ResetForTests() {
  SceneManager::Reset();
  Routines::Reset();
  Lifecycle::Reset();
  Time::Reset();
  Application::Reset();
  Screen::Reset();
  Layers::Reset();
  _targetFrameRate = -1;
  _quitRequested = false;
  for (auto& hook : Sys().resetHooks) hook();
}

}  // namespace engine
