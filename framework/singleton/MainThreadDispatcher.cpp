#include "framework/singleton/MainThreadDispatcher.h"

#include <algorithm>
#include <exception>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace framework {

std::array<MainThreadDispatcher::Queue, MainThreadDispatcher::TIMINGS> MainThreadDispatcher::_queues;

void MainThreadDispatcher::Init() {
  if (_instance) return;
  auto found = engine::SceneManager::FindObjectsOfType<MainThreadDispatcher>();
  if (!found.empty()) {
    _instance = found.front();
    for (std::size_t i = found.size(); i-- > 1;) engine::Destroy(found[i]);
    return;
  }
  auto* object = engine::SceneObject::Create("(singleton) MainThreadDispatcher");
  _instance = object->AddComponent<MainThreadDispatcher>();
  engine::SceneManager::DontDestroyOnLoad(*object);
}

bool MainThreadDispatcher::HasInstance() { return static_cast<bool>(_instance); }

void MainThreadDispatcher::Enqueue(ETiming timing, Action action) {
  Queue& q = _queues[timing];
  std::lock_guard<std::mutex> guard(q.lock);
  ++_lockCount;
  q.actions.push_back(std::move(action));
  q.empty.store(false);
}

void MainThreadDispatcher::ExecuteInUpdate(Action action) { Enqueue(UPDATE, std::move(action)); }
void MainThreadDispatcher::ExecuteInLateStep(Action action) { Enqueue(LATE, std::move(action)); }
void MainThreadDispatcher::ExecuteInPhysicsStep(Action action) { Enqueue(PHYSICS, std::move(action)); }

MainThreadDispatcher::RoutineId MainThreadDispatcher::ExecuteRoutine(RoutineFactory factory) {
  RoutineId id = ++_nextRoutine;
  ExecuteInUpdate([id, f = std::move(factory)] {
    if (MainThreadDispatcher* d = _instance.Get()) d->StartQueued(id, f);
  });
  return id;
}

void MainThreadDispatcher::ExecuteStopRoutine(RoutineId id) {
  ExecuteInUpdate([id] {
    if (MainThreadDispatcher* d = _instance.Get()) d->StopQueued(id);
  });
}

void MainThreadDispatcher::StartQueued(RoutineId id, const RoutineFactory& factory) {
  auto early = std::find(_stoppedEarly.begin(), _stoppedEarly.end(), id);
  if (early != _stoppedEarly.end()) {
    _stoppedEarly.erase(early);
    return;
  }
  // Forget routines that have ended, so the table stays small.
  for (auto it = _routines.begin(); it != _routines.end();)
    it = engine::Routines::IsRunning(it->second) ? std::next(it) : _routines.erase(it);
  engine::RoutineHandle h = StartRoutine(factory());
  if (engine::Routines::IsRunning(h)) _routines[id] = h;
}

void MainThreadDispatcher::StopQueued(RoutineId id) {
  auto it = _routines.find(id);
  if (it == _routines.end()) {
    if (id > 0 && id <= _nextRoutine.load()) _stoppedEarly.push_back(id);
    return;
  }
  StopRoutine(it->second);
  _routines.erase(it);
}

void MainThreadDispatcher::StopAllQueuedRoutines() {
  StopAllRoutines();
  _routines.clear();
}

void MainThreadDispatcher::ResetAll() {
  {
    Queue& q = _queues[UPDATE];
    std::lock_guard<std::mutex> guard(q.lock);
    ++_lockCount;
    q.actions.clear();
    q.actions.push_back([] {
      if (MainThreadDispatcher* d = _instance.Get()) d->StopAllQueuedRoutines();
    });
    q.empty.store(false);
  }
  for (ETiming t : {LATE, PHYSICS}) {
    Queue& q = _queues[t];
    std::lock_guard<std::mutex> guard(q.lock);
    ++_lockCount;
    q.actions.clear();
    q.empty.store(true);
  }
}

std::uint64_t MainThreadDispatcher::LockCount() { return _lockCount.load(); }

void MainThreadDispatcher::Run(ETiming timing) {
  if (_instance.Get() != this) return;
  Queue& q = _queues[timing];
  if (q.empty.load()) return;
  std::vector<Action>& working = _working[timing];
  working.clear();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    ++_lockCount;
    working.swap(q.actions);
    q.empty.store(true);
  }
  // One failing action is logged and the rest of the batch still runs: the batch holds work
  // handed over by other threads, which must not be lost.
  for (Action& action : working) {
    try {
      action();
    } catch (const std::exception& e) {
      engine::Log::Error("a dispatched action threw: {}", e.what());
    } catch (...) {
      engine::Log::Error("a dispatched action threw");
    }
  }
  working.clear();
}

void MainThreadDispatcher::OnUpdate() { Run(UPDATE); }
void MainThreadDispatcher::OnLateUpdate() { Run(LATE); }
void MainThreadDispatcher::OnPhysicsStep() { Run(PHYSICS); }

void MainThreadDispatcher::OnDestroy() {
  if (_instance.Get() == this) _instance.Reset();
}

}  // namespace framework
