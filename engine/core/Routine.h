#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/RoutineHandle.h"

namespace engine {

class Component;

// A wait whose end the routine's owner decides: asked once per frame whether to keep waiting.
class CustomWait {
 public:
  virtual ~CustomWait() = default;
  virtual bool KeepWaiting() = 0;
};

// The waits a routine can `co_await`. No wait ends in the frame it began.
struct WaitForSeconds {  // game time: stops while the time scale is 0
  float seconds;
};
struct WaitForSecondsRealtime {  // real time: runs on at time scale 0
  float seconds;
};
struct WaitFrames {  // `frames` frames; WaitFrames{1} resumes in the next frame
  int frames = 1;
};
struct WaitForPhysicsStep {};  // after the next fixed physics step
struct WaitForEndOfFrame {};   // at the end of this frame, after drawing
struct WaitUntil {             // until the predicate holds, asked once per frame
  std::function<bool()> predicate;
};
struct WaitWhile {  // while the predicate holds, asked once per frame
  std::function<bool()> predicate;
};
inline WaitFrames NextFrame() { return {1}; }

struct RoutineState;

// A routine: a coroutine that runs across frames. Start it with Component::StartRoutine; inside,
// `co_await` a wait, or another Routine to run it to its end first. A routine is owned by its
// component and stops when the component is destroyed or its object deactivated. Write routines as
// member functions or free functions taking their inputs by value: a lambda's captures do not live
// as long as the routine.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(_handle); }
  bool Done() const { return !_handle || _handle.done(); }
  Handle GetHandle() const { return _handle; }

 private:
  void Destroy() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  Handle _handle;
};

enum class EWaitKind { Run, Seconds, Realtime, Frames, PhysicsStep, EndOfFrame, Until, While, Custom };

// The scheduler's record of one running routine.
struct RoutineState {
  ObjectHandle owner;
  Routine root;
  std::coroutine_handle<> leaf;
  EWaitKind kind = EWaitKind::Run;
  double until = 0.0;
  std::int64_t frame = 0;     // frame the wait began in
  std::int64_t endFrame = 0;  // for frame waits
  const std::function<bool()>* predicate = nullptr;
  CustomWait* custom = nullptr;
  bool running = false;
  bool stopRequested = false;
};

struct Routine::promise_type {
  // Routine frames come from free lists by size: a routine started again and again (a flash
  // hidden after each shot) takes the frame the last one gave back, and no heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* frame, std::size_t size) noexcept;

  RoutineState* state = nullptr;
  std::coroutine_handle<> continuation;
  bool failed = false;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      promise_type& p = h.promise();
      if (p.continuation && !p.failed) return p.continuation;
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  struct WaitAwaiter {
    EWaitKind kind;
    double amount;
    const std::function<bool()>* predicate;
    CustomWait* custom;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };
  struct PredicateAwaiter {
    EWaitKind kind;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };
  struct NestedAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.Valid() || child.Done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };

  WaitAwaiter await_transform(WaitForSeconds w) { return {EWaitKind::Seconds, w.seconds, nullptr, nullptr}; }
  WaitAwaiter await_transform(WaitForSecondsRealtime w) { return {EWaitKind::Realtime, w.seconds, nullptr, nullptr}; }
  WaitAwaiter await_transform(WaitFrames w) {
    return {EWaitKind::Frames, static_cast<double>(w.frames), nullptr, nullptr};
  }
  WaitAwaiter await_transform(WaitForPhysicsStep) { return {EWaitKind::PhysicsStep, 0, nullptr, nullptr}; }
  WaitAwaiter await_transform(WaitForEndOfFrame) { return {EWaitKind::EndOfFrame, 0, nullptr, nullptr}; }
  PredicateAwaiter await_transform(WaitUntil w) { return {EWaitKind::Until, std::move(w.predicate)}; }
  PredicateAwaiter await_transform(WaitWhile w) { return {EWaitKind::While, std::move(w.predicate)}; }
  WaitAwaiter await_transform(CustomWait& w) { return {EWaitKind::Custom, 0, nullptr, &w}; }
  NestedAwaiter await_transform(Routine&& r) { return {std::move(r)}; }
};

// The routine scheduler. Update-time waits resume after OnUpdate, physics waits after each fixed
// step, end-of-frame waits at the end of the frame.
class Routines {
 public:
  static RoutineHandle Start(Component& owner, Routine routine);
  static void Stop(RoutineHandle handle);
  static void StopAllOwnedBy(const Component& owner);
  static bool IsRunning(RoutineHandle handle);
  static std::size_t RunningCount();

  static void ResumeUpdateWaits();
  static void ResumePhysicsWaits();
  static void ResumeEndOfFrameWaits();
  static void Reset();
};

}  // namespace engine
