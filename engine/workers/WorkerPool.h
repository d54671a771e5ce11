#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A fixed number of threads working through a bounded queue of tasks, first in, first out. The
// pool is the process's, not a world's: a task that has a result for the main thread hands it to the
// queues of the world that asked (the framework's dispatcher), never to objects of a scene.
//
// A full queue makes Submit wait for room (back-pressure: no task is ever dropped for lack of
// room); TrySubmit refuses instead. Shutdown ends the pool in one of two ways: Finish runs every
// queued task, then joins the threads; Cancel drops the tasks not yet started, calling each one's
// cancel function, lets the running ones end, then joins. Submitting after shutdown is refused, and
// the refused task's cancel function runs at once on the caller's thread. The destructor finishes.
//
// A task that throws is logged; its thread goes on with the next one. Every call is thread-safe.
class WorkerPool {
 public:
  using Task = std::function<void()>;
  enum class EShutdown { Finish, Cancel };

  static constexpr std::size_t DEFAULT_CAPACITY = 256;

  // `threads` at least 1, `capacity` (queued tasks, running ones not counted) at least 1.
  explicit WorkerPool(int threads, std::size_t capacity = DEFAULT_CAPACITY);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The process's pool for background file work: a few threads, made on first use, finished at
  // exit (queued writes complete before the process ends normally).
  static WorkerPool& Shared();

  // Queues `task`, waiting while the queue is full. False, with `onCancelled` run, after shutdown.
  // `onCancelled` also runs if a Cancel shutdown drops the task before it starts.
  bool Submit(Task task, Task onCancelled = {});
  // As Submit, but false at once (and `onCancelled` not run) when the queue is full.
  bool TrySubmit(Task task, Task onCancelled = {});

  void Shutdown(EShutdown mode = EShutdown::Finish);

  int ThreadCount() const { return static_cast<int>(_threads.size()); }
  std::size_t Capacity() const { return _capacity; }
  // Tasks queued and not yet started.
  std::size_t QueuedCount() const;
  // Tasks started and not yet ended.
  std::size_t RunningCount() const;
  // Waits until nothing is queued or running.
  void WaitIdle() const;
  bool IsShutDown() const;
  // Whether the calling thread is one of this pool's.
  bool IsWorkerThread() const;

 private:
  struct Entry {
    Task task;
    Task onCancelled;
  };
  bool Push(Entry entry, bool wait);
  void Work();

  const std::size_t _capacity;
  mutable std::mutex _lock;
  std::condition_variable _hasWork;
  std::condition_variable _hasRoom;
  mutable std::condition_variable _idle;
  std::deque<Entry> _queue;
  std::size_t _running = 0;
  bool _stopping = false;
  bool _cancel = false;
  std::vector<std::thread> _threads;
  std::mutex _joinLock;  // one Shutdown joins; others wait for it
};

}  // namespace engine
