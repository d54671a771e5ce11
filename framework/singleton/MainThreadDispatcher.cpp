/*
 * Carries actions from other threads to the main thread through three queues per world, one for
 * each timing. Calls append under a queue's lock; the frame callbacks of the world's dispatcher
 * swap the whole list out and run it with the lock released. Routines travel the same way: their
 * starts and stops are ordinary update actions that find the dispatcher when they run. Until Init
 * has given the world a dispatcher, queued work just waits.
 */
#include "framework/singleton/MainThreadDispatcher.h"

#include <algorithm>
#include <exception>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace framework {

// The dispatcher and the queues of one world. The queues are shared with the workers that took
// them; when the world goes they are closed, so that late work is dropped rather than kept.
struct MainThreadDispatcher::WorldState {
  std::shared_ptr<Queues> queues = std::make_shared<Queues>();
  engine::Ref<MainThreadDispatcher> instance;

  WorldState() = default;
  WorldState(const WorldState&) = delete;
  WorldState& operator=(const WorldState&) = delete;
  ~WorldState() { queues->Close(); }
};

MainThreadDispatcher::WorldState& MainThreadDispatcher::S() { return engine::World::Current().Get<WorldState>(); }

MainThreadDispatcher* MainThreadDispatcher::Current() { return S().instance.Get(); }

// Queues.

void MainThreadDispatcher::Queues::Enqueue(ETiming timing, Action action) {
  Queue& q = _queues[timing];
  // The closed flag is read under the lock that Close also takes for each queue. An action is thus
  // either pushed before Close empties this queue, or it finds the flag set; it can't be left
  // behind in a closed queue.
  std::lock_guard<std::mutex> guard(q.lock);
  ++_lockCount;
  if (_closed.load()) return;  // the world is gone; the action is dropped with the lock released
  q.actions.push_back(std::move(action));
  // Take reads this flag without the lock. If it still sees the old value, the action just waits
  // for the next pass.
  q.empty.store(false);
}

MainThreadDispatcher::RoutineId MainThreadDispatcher::Queues::ExecuteRoutine(RoutineFactory factory) {
  // The increment comes first, so ids start at 1 and 0 never names a routine.
  RoutineId id = ++_nextRoutine;
  // Only the factory crosses threads; the routine itself is made and started on the main thread.
  // Start and stop share the update queue, so a stop queued after its start also runs after it.
  ExecuteInUpdate([id, f = std::move(factory)] {
    if (MainThreadDispatcher* d = Current()) d->StartQueued(id, f);
  });
  return id;
}

void MainThreadDispatcher::Queues::ExecuteStopRoutine(RoutineId id) {
  ExecuteInUpdate([id] {
    if (MainThreadDispatcher* d = Current()) d->StopQueued(id);
  });
}

void MainThreadDispatcher::Queues::ResetAll() {
  // Destroying an action destroys what it captured, and such a destructor may queue new work.
  // Under the lock that would deadlock, as std::mutex is not re-entrant.
  std::vector<Action> dropped[TIMINGS];  // destroyed outside the locks
  {
    Queue& q = _queues[UPDATE];
    std::lock_guard<std::mutex> guard(q.lock);
    ++_lockCount;
    dropped[UPDATE].swap(q.actions);
    if (!_closed.load()) {
      // Routines may only be stopped on the main thread, so the stop is queued as the first action
      // of the emptied list. Work queued after the reset runs behind it and is kept.
      q.actions.push_back([] {
        if (MainThreadDispatcher* d = Current()) d->StopAllQueuedRoutines();
      });
      q.empty.store(false);
    }
  }
  for (ETiming t : {LATE, PHYSICS}) {
    Queue& q = _queues[t];
    std::lock_guard<std::mutex> guard(q.lock);
    ++_lockCount;
    dropped[t].swap(q.actions);
    q.empty.store(true);
  }
}

bool MainThreadDispatcher::Queues::Take(ETiming timing, std::vector<Action>& working) {
  Queue& q = _queues[timing];
  if (q.empty.load()) return false;
  std::lock_guard<std::mutex> guard(q.lock);
  ++_lockCount;
  // The swap also gives the queue the caller's old vector, so `working` must come in empty. Its
  // storage is then reused from frame to frame.
  working.swap(q.actions);
  q.empty.store(true);
  return true;
}

void MainThreadDispatcher::Queues::Close() {
  for (Queue& q : _queues) {
    // Declared outside the locked block, so the dropped actions are destroyed after the lock is
    // released.
    std::vector<Action> dropped;
    {
      std::lock_guard<std::mutex> guard(q.lock);
      _closed.store(true);
      dropped.swap(q.actions);
      q.empty.store(true);
    }
  }
}

// The static calls: the current world's dispatcher and queues.

void MainThreadDispatcher::Init() {
  WorldState& s = S();
  if (s.instance) return;
  auto found = engine::SceneManager::FindObjectsOfType<MainThreadDispatcher>();
  if (!found.empty()) {
    s.instance = found.front();
    // Keeps found[0] and destroys the others from the back: with three found, i takes the values 2
    // and 1; with one found, the loop body does not run.
    for (std::size_t i = found.size(); i-- > 1;) engine::Destroy(found[i]);
    return;
  }
  auto* object = engine::SceneObject::Create("(singleton) MainThreadDispatcher");
  s.instance = object->AddComponent<MainThreadDispatcher>();
  engine::SceneManager::DontDestroyOnLoad(*object);
}

bool MainThreadDispatcher::HasInstance() { return static_cast<bool>(S().instance); }

std::shared_ptr<MainThreadDispatcher::Queues> MainThreadDispatcher::CurrentQueues() { return S().queues; }

void MainThreadDispatcher::ExecuteInUpdate(Action action) { S().queues->ExecuteInUpdate(std::move(action)); }
void MainThreadDispatcher::ExecuteInLateStep(Action action) { S().queues->ExecuteInLateStep(std::move(action)); }
void MainThreadDispatcher::ExecuteInPhysicsStep(Action action) { S().queues->ExecuteInPhysicsStep(std::move(action)); }
MainThreadDispatcher::RoutineId MainThreadDispatcher::ExecuteRoutine(RoutineFactory factory) {
  return S().queues->ExecuteRoutine(std::move(factory));
}
void MainThreadDispatcher::ExecuteStopRoutine(RoutineId id) { S().queues->ExecuteStopRoutine(id); }
void MainThreadDispatcher::ResetAll() { S().queues->ResetAll(); }
std::uint64_t MainThreadDispatcher::LockCount() { return S().queues->LockCount(); }

// The component.

void MainThreadDispatcher::StartQueued(RoutineId id, const RoutineFactory& factory) {
  // A stop that ran before this start left its id here. The id is used up and the factory is not
  // called.
  auto early = std::find(_stoppedEarly.begin(), _stoppedEarly.end(), id);
  if (early != _stoppedEarly.end()) {
    _stoppedEarly.erase(early);
    return;
  }
  // Forget routines that have ended, so the table stays small.
  for (auto it = _routines.begin(); it != _routines.end();)
    it = engine::Routines::IsRunning(it->second) ? std::next(it) : _routines.erase(it);
  engine::RoutineHandle h = StartRoutine(factory());
  // A routine that has already ended gets no entry, since there is nothing left to stop.
  if (engine::Routines::IsRunning(h)) _routines[id] = h;
}

void MainThreadDispatcher::StopQueued(RoutineId id) {
  auto it = _routines.find(id);
  if (it == _routines.end()) {
    // Accepts just the ids handed out so far: after three routines, 0 and 4 are ignored.
    if (id > 0 && id <= S().queues->_nextRoutine.load()) _stoppedEarly.push_back(id);
    return;
  }
  StopRoutine(it->second);
  _routines.erase(it);
}

void MainThreadDispatcher::StopAllQueuedRoutines() {
  StopAllRoutines();
  _routines.clear();
}

void MainThreadDispatcher::Run(ETiming timing) {
  WorldState& s = S();
  // A surplus dispatcher must not drain the queues of the one in charge.
  if (s.instance.Get() != this) return;
  std::vector<Action>& working = _working[timing];
  working.clear();
  if (!s.queues->Take(timing, working)) return;
  // One failing action is logged and the rest of the batch still runs: the batch holds work
  // handed over by other threads, which must not be lost.
  for (Action& action : working) {
    // Actions queued from here land in the queue's own vector, not in `working`, so the loop's
    // iterators stay valid and the new work waits for a later pass.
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
  WorldState& s = S();
  // A surplus dispatcher going away must not clear the reference to the live one. The queues stay
  // with the world, so a later dispatcher picks up what still waits.
  if (s.instance.Get() == this) s.instance.Reset();
}

}  // namespace framework
