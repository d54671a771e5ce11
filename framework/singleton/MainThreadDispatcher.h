#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace framework {

// Hands work from any thread to the main thread: actions queued now run in the next frame, the
// next pass after animation, or the next physics step. Each timing has its own queue, lock and
// empty flag; a timing with nothing queued is skipped without taking its lock.
class MainThreadDispatcher : public engine::Component {
  HN_TYPE(MainThreadDispatcher, engine::Component)

  using Action = std::function<void()>;
  using RoutineFactory = std::function<engine::Routine()>;
  // Names a routine handed to the dispatcher, before and after it starts.
  using RoutineId = std::uint64_t;

  // Makes sure a dispatcher exists. Main thread only.
  static void Init();
  static bool HasInstance();

  // Any thread.
  static void ExecuteInUpdate(Action action);
  static void ExecuteInLateStep(Action action);
  static void ExecuteInPhysicsStep(Action action);
  // Starts, in the next frame, the routine `factory` makes, on the dispatcher.
  static RoutineId ExecuteRoutine(RoutineFactory factory);
  // Stops that routine in the next frame (before it starts, if it has not yet).
  static void ExecuteStopRoutine(RoutineId id);

  // Drops all queued work and, in the next frame, stops every routine running on the dispatcher.
  static void ResetAll();

  // How often a queue lock was taken, for checks that an idle frame takes none.
  static std::uint64_t LockCount();

 protected:
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnPhysicsStep() override;
  void OnDestroy() override;

 private:
  enum ETiming { UPDATE = 0, LATE = 1, PHYSICS = 2, TIMINGS = 3 };
  struct Queue {
    std::mutex lock;
    std::vector<Action> actions;
    std::atomic<bool> empty{true};
  };
  static void Enqueue(ETiming timing, Action action);
  void Run(ETiming timing);
  void StartQueued(RoutineId id, const RoutineFactory& factory);
  void StopQueued(RoutineId id);
  void StopAllQueuedRoutines();

  static std::array<Queue, TIMINGS> _queues;
  static inline std::atomic<std::uint64_t> _lockCount{0};
  static inline std::atomic<RoutineId> _nextRoutine{0};
  static inline engine::Ref<MainThreadDispatcher> _instance;

  std::array<std::vector<Action>, TIMINGS> _working;
  std::unordered_map<RoutineId, engine::RoutineHandle> _routines;
  std::vector<RoutineId> _stoppedEarly;
};

}  // namespace framework
