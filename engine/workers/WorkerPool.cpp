/*
 * Runs tasks on a fixed set of threads fed from one bounded queue. Push adds an entry and wakes a
 * worker; Work pops it, which frees a place, and runs it with `_lock` released. Shutdown sets
 * `_stopping`, which is never cleared, wakes the waiters on both sides and joins. The queue and
 * `_running` change only under `_lock`, so idleness can be judged from the two together.
 */
#include "engine/workers/WorkerPool.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace engine {

// A capacity of 0 becomes 1; with 0 the wait in Push could end only by a shutdown.
WorkerPool::WorkerPool(int threads, std::size_t capacity) : _capacity(std::max<std::size_t>(capacity, 1)) {
  int count = std::max(threads, 1);
  _threads.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) _threads.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Shutdown(EShutdown::Finish); }

WorkerPool& WorkerPool::Shared() {
  // The log's statics are made first so that they outlive the pool, whose last tasks may still log.
  { LogCapture touch; }
  // A quarter of the hardware threads, held between 1 and 4: 8 give 2, 32 give 4, and an unknown
  // count, reported as 0, gives 1.
  static WorkerPool pool(static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u)));
  return pool;
}

bool WorkerPool::Submit(Task task, Task onCancelled) { return Push({std::move(task), std::move(onCancelled)}, true); }

bool WorkerPool::TrySubmit(Task task, Task onCancelled) {
  return Push({std::move(task), std::move(onCancelled)}, false);
}

bool WorkerPool::Push(Entry entry, bool wait) {
  {
    std::unique_lock<std::mutex> guard(_lock);
    if (wait) _hasRoom.wait(guard, [&] { return _stopping || _queue.size() < _capacity; });
    // Only TrySubmit is refused here, as a waiting Push wakes to room or to a shutdown.
    if (!_stopping && _queue.size() >= _capacity) return false;
    if (!_stopping) {
      _queue.push_back(std::move(entry));
      _hasWork.notify_one();
      return true;
    }
  }
  // Runs with `_lock` released, so the function may call the pool again.
  if (entry.onCancelled) entry.onCancelled();
  return false;
}

void WorkerPool::Work() {
  for (;;) {
    Entry entry;
    {
      std::unique_lock<std::mutex> guard(_lock);
      _hasWork.wait(guard, [&] { return _stopping || !_queue.empty(); });
      if (_queue.empty() || _cancel) return;  // stopping: Finish drains the queue first
      entry = std::move(_queue.front());
      _queue.pop_front();
      ++_running;
      _hasRoom.notify_one();
    }
    try {
      entry.task();
    } catch (const std::exception& e) {
      Log::Error("a background task threw: {}", e.what());
    } catch (...) {
      Log::Error("a background task threw");
    }
    entry = {};  // the task's captures go before the pool counts it as ended
    std::lock_guard<std::mutex> guard(_lock);
    --_running;
    if (_running == 0 && _queue.empty()) _idle.notify_all();
  }
}

void WorkerPool::Shutdown(EShutdown mode) {
  std::lock_guard<std::mutex> joining(_joinLock);
  std::deque<Entry> dropped;
  {
    std::lock_guard<std::mutex> guard(_lock);
    // The first call fixes the mode; a later one with another mode only waits and joins.
    if (!_stopping) {
      _stopping = true;
      _cancel = mode == EShutdown::Cancel;
      if (_cancel) dropped.swap(_queue);
    }
    _hasWork.notify_all();
    _hasRoom.notify_all();
  }
  for (Entry& entry : dropped) {
    if (!entry.onCancelled) continue;
    try {
      entry.onCancelled();
    } catch (...) {
      Log::Error("a background task's cancel call threw");
    }
  }
  // A thread cannot join itself, so a Shutdown called from a task leaves out its own thread.
  for (std::thread& t : _threads)
    if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
  std::lock_guard<std::mutex> guard(_lock);
  _idle.notify_all();
}

std::size_t WorkerPool::QueuedCount() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _queue.size();
}

std::size_t WorkerPool::RunningCount() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _running;
}

void WorkerPool::WaitIdle() const {
  std::unique_lock<std::mutex> guard(_lock);
  _idle.wait(guard, [&] { return _running == 0 && (_queue.empty() || (_stopping && _cancel)); });
}

bool WorkerPool::IsShutDown() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _stopping;
}

bool WorkerPool::IsWorkerThread() const {
  std::thread::id self = std::this_thread::get_id();
  return std::any_of(_threads.begin(), _threads.end(), [&](const std::thread& t) { return t.get_id() == self; });
}

}  // namespace engine
