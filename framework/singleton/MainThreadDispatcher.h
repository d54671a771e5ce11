#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace framework {

// Hands work from any thread to the main thread: actions queued now run in the next frame, the
// next pass after animation, or the next physics step. Each timing has its own queue, lock and
// empty flag; a timing with nothing queued is skipped without taking its lock.
//
// Every world has its own queues and its own dispatcher; the queues outlive any one dispatcher
// component of their world and go with the world. The static calls work on the current world's
// queues. From a worker thread that is sound while the main thread stays in one world, which is how
// the program runs: the dispatcher is made (`Init`, main thread) before any work is handed over,
// and nothing switches worlds. A worker that may run while the main thread switches worlds takes
// the queues of its world on the main thread (`CurrentQueues`) and hands its work to them: it then
// reaches the world it was started for whatever world is current. Work handed to the queues of a
// world that has been dropped is discarded.
class MainThreadDispatcher : public engine::Component {
 private:
  enum ETiming { UPDATE = 0, LATE = 1, PHYSICS = 2, TIMINGS = 3 };

  HN_TYPE(MainThreadDispatcher, engine::Component)

  using Action = std::function<void()>;
  using RoutineFactory = std::function<engine::Routine()>;
  // Names a routine handed to the dispatcher, before and after it starts.
  using RoutineId = std::uint64_t;

  // One world's queues. Every call may come from any thread.
  class Queues {
   public:
    Queues() = default;
    Queues(const Queues&) = delete;
    Queues& operator=(const Queues&) = delete;

    void ExecuteInUpdate(Action action) { Enqueue(UPDATE, std::move(action)); }
    void ExecuteInLateStep(Action action) { Enqueue(LATE, std::move(action)); }
    void ExecuteInPhysicsStep(Action action) { Enqueue(PHYSICS, std::move(action)); }
    // Starts, in the next frame, the routine `factory` makes, on the world's dispatcher.
    RoutineId ExecuteRoutine(RoutineFactory factory);
    // Stops that routine in the next frame (before it starts, if it has not yet).
    void ExecuteStopRoutine(RoutineId id);
    // Drops all queued work and, in the next frame, stops every routine running on the dispatcher.
    void ResetAll();
    // How often a queue lock was taken.
    std::uint64_t LockCount() const { return _lockCount.load(); }
    // The world has been dropped: nothing handed over any more will run.
    bool IsClosed() const { return _closed.load(); }

   private:
    friend class MainThreadDispatcher;
    struct Queue {
      std::mutex lock;
      std::vector<Action> actions;
      std::atomic<bool> empty{true};
    };
    void Enqueue(ETiming timing, Action action);
    // Moves the queued actions of `timing` into `working`; false, without locking, when none are.
    bool Take(ETiming timing, std::vector<Action>& working);
    void Close();

    std::array<Queue, TIMINGS> _queues;
    std::atomic<std::uint64_t> _lockCount{0};
    std::atomic<RoutineId> _nextRoutine{0};
    std::atomic<bool> _closed{false};
  };

  // Makes sure the current world has a dispatcher. Main thread only.
  static void Init();
  static bool HasInstance();
  // The current world's queues, for a worker to keep. Main thread only.
  static std::shared_ptr<Queues> CurrentQueues();

  // The current world's queues (see above for calls from workers).
  static void ExecuteInUpdate(Action action);
  static void ExecuteInLateStep(Action action);
  static void ExecuteInPhysicsStep(Action action);
  static RoutineId ExecuteRoutine(RoutineFactory factory);
  static void ExecuteStopRoutine(RoutineId id);
  static void ResetAll();
  // How often a queue lock of the current world was taken, for checks that an idle frame takes none.
  static std::uint64_t LockCount();

 protected:
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnPhysicsStep() override;
  void OnDestroy() override;

 private:
  struct WorldState;
  static WorldState& S();
  void Run(ETiming timing);
  void StartQueued(RoutineId id, const RoutineFactory& factory);
  void StopQueued(RoutineId id);
  void StopAllQueuedRoutines();
  // The current world's dispatcher, or null; queued actions run in their own world.
  static MainThreadDispatcher* Current();

  std::array<std::vector<Action>, TIMINGS> _working;
  std::unordered_map<RoutineId, engine::RoutineHandle> _routines;
  std::vector<RoutineId> _stoppedEarly;
};

}  // namespace framework
