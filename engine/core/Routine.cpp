#include "engine/core/Routine.h"

#include <array>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SlotMap.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Routine states never move while they live: a routine's promise points at its state. Generations
// are the process's, so a routine handle of one world never stops a routine of another.
using RoutineTable = SlotMap<RoutineState, 8, ESlotGenerations::ProcessWide>;
struct Table {
  RoutineTable states;
};

RoutineTable& T() { return World::Current().Get<Table>().states; }

// The free routine frames, a list per size class of 64 bytes up to FRAME_CLASSES * 64; a larger
// frame goes to the heap each time. Frames given back stay for the next routine of their class,
// so the lists hold at most the most frames of a class that ever ran at once.
constexpr std::size_t FRAME_GRAIN = 64;
constexpr std::size_t FRAME_CLASSES = 32;

struct FreeFrame {
  FreeFrame* next;
};

struct FramePool {
  std::mutex mutex;
  std::array<FreeFrame*, FRAME_CLASSES> free{};
};

FramePool& Frames() {
  static FramePool* pool = new FramePool();  // lives on past the statics: frames may go back late
  return *pool;
}

// The address sanitizer sees every frame come and go: under it each frame is the heap's own, so that
// a routine used after its end is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOL_FRAMES = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool POOL_FRAMES = false;
#else
constexpr bool POOL_FRAMES = true;
#endif
#else
constexpr bool POOL_FRAMES = true;
#endif

// The size class of a frame; 0 for one that goes to the heap as it is.
std::size_t FrameClass(std::size_t size) {
  const std::size_t c = (size + FRAME_GRAIN - 1) / FRAME_GRAIN;
  return POOL_FRAMES && c <= FRAME_CLASSES ? c : 0;
}

void Begin(RoutineState& s, Routine::Handle h, EWaitKind kind) {
  s.leaf = h;
  s.kind = kind;
  s.frame = Time::FrameCount();
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (c == 0) return ::operator new(size);
  FramePool& pool = Frames();
  {
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (FreeFrame* frame = pool.free[c - 1]) {
      pool.free[c - 1] = frame->next;
      return frame;
    }
  }
  return ::operator new(c* FRAME_GRAIN);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (c == 0) {
    ::operator delete(frame);
    return;
  }
  FramePool& pool = Frames();
  std::lock_guard<std::mutex> lock(pool.mutex);
  auto* free = static_cast<FreeFrame*>(frame);
  free->next = pool.free[c - 1];
  pool.free[c - 1] = free;
}

// A component counts its routines, so stopping those of a component that has none costs nothing.
struct RoutineCount {
  static int& Of(Component& c) { return c._routineCount; }
  static int Of(const Component& c) { return c._routineCount; }
};

namespace {

// The slot reads as free before the routine's frames are destroyed, so code run by their
// destructors may start or stop routines.
void Free(std::uint32_t index) {
  RoutineTable& t = T();
  if (!t.IsUsed(index)) return;
  if (auto* owner = static_cast<Component*>(Object::FromHandle(t.At(index).owner))) {
    HN_ASSERT(RoutineCount::Of(*owner) > 0);
    --RoutineCount::Of(*owner);
  }
  t.EraseAt(index);
}

bool OwnerAlive(const RoutineState& s) {
  auto* c = static_cast<Component*>(Object::FromHandle(s.owner));
  return c && !c->GetSceneObject().IsDestroying() && c->GetSceneObject().ActiveInHierarchy();
}

// Resumes one routine and frees its slot when it has ended.
void Resume(std::uint32_t index) {
  RoutineState& s = T().At(index);
  if (!OwnerAlive(s)) {
    Free(index);
    return;
  }
  Lifecycle::CallScope scope;
  s.running = true;
  s.kind = EWaitKind::Run;
  s.leaf.resume();
  s.running = false;
  if (s.stopRequested || s.root.Done() || s.root.GetHandle().promise().failed) Free(index);
}

bool Ready(const RoutineState& s) {
  std::int64_t frame = Time::FrameCount();
  if (frame <= s.frame) return false;
  switch (s.kind) {
    case EWaitKind::Seconds:
      return Time::GameTime() >= s.until - 1e-6;
    case EWaitKind::Realtime:
      return Time::RealtimeSinceStartup() >= s.until - 1e-6;
    case EWaitKind::Frames:
      return frame >= s.endFrame;
    case EWaitKind::Until:
      return (*s.predicate)();
    case EWaitKind::While:
      return !(*s.predicate)();
    case EWaitKind::Custom:
      return !s.custom->KeepWaiting();
    default:
      return false;
  }
}

template <typename Pred>
void ResumeWhere(Pred pred) {
  RoutineTable& t = T();
  if (t.Empty()) return;
  Lifecycle::CallScope scope;
  std::uint32_t n = t.SlotCount();  // routines started meanwhile wait for the next pass
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!t.IsUsed(i)) continue;
    RoutineState& s = t.At(i);
    if (s.running) continue;
    if (!OwnerAlive(s)) {
      Free(static_cast<std::uint32_t>(i));
      continue;
    }
    bool ready = false;
    try {
      ready = pred(s);
    } catch (const std::exception& e) {
      Log::Error("a routine's wait condition threw: {}", e.what());
      Free(static_cast<std::uint32_t>(i));
      continue;
    }
    if (ready) Resume(static_cast<std::uint32_t>(i));
  }
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
  failed = true;
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("a routine threw: {}", e.what());
  } catch (...) {
    Log::Error("a routine threw");
  }
  if (state) state->stopRequested = true;
}

void Routine::promise_type::WaitAwaiter::await_suspend(Handle h) noexcept {
  RoutineState& s = *h.promise().state;
  Begin(s, h, kind);
  if (kind == EWaitKind::Seconds) s.until = Time::GameTime() + amount;
  if (kind == EWaitKind::Realtime) s.until = Time::RealtimeSinceStartup() + amount;
  if (kind == EWaitKind::Frames) s.endFrame = s.frame + static_cast<std::int64_t>(amount < 1 ? 1 : amount);
  s.custom = custom;
  s.predicate = predicate;
}

void Routine::promise_type::PredicateAwaiter::await_suspend(Handle h) noexcept {
  RoutineState& s = *h.promise().state;
  Begin(s, h, kind);
  s.predicate = &predicate;
}

std::coroutine_handle<> Routine::promise_type::NestedAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& p = child.GetHandle().promise();
  p.state = parent.promise().state;
  p.continuation = parent;
  p.state->leaf = child.GetHandle();
  return child.GetHandle();
}

RoutineHandle Routines::Start(Component& owner, Routine routine) {
  if (!routine.Valid() || routine.Done()) return {};
  World::Scope inOwnersWorld(owner.GetWorld());
  if (!owner.GetSceneObject().ActiveInHierarchy() || owner.GetSceneObject().IsDestroying()) {
    Log::Error("routine not started: \"{}\" is inactive", owner.GetName());
    return {};
  }
  SlotId id = T().Emplace();
  std::uint32_t index = id.index;
  RoutineState& s = T().At(index);
  ++RoutineCount::Of(owner);
  s.owner = owner.GetHandle();
  s.root = std::move(routine);
  s.root.GetHandle().promise().state = &s;
  s.leaf = s.root.GetHandle();
  s.kind = EWaitKind::Run;
  RoutineHandle handle{index, id.generation};
  // Runs at once up to its first wait.
  Lifecycle::CallScope scope;
  s.running = true;
  s.leaf.resume();
  s.running = false;
  if (s.stopRequested || s.root.Done() || s.root.GetHandle().promise().failed) Free(index);
  return handle;
}

void Routines::Stop(RoutineHandle handle) {
  RoutineState* s = T().Find({handle.index, handle.generation});
  if (!s) return;
  if (s->running)
    s->stopRequested = true;
  else
    Free(handle.index);
}

void Routines::StopAllOwnedBy(const Component& owner) {
  if (RoutineCount::Of(owner) == 0) return;  // the common case costs nothing
  World::Scope inOwnersWorld(owner.GetWorld());
  RoutineTable& t = T();
  for (std::uint32_t i = 0; i < t.SlotCount() && RoutineCount::Of(owner) > 0; ++i) {
    if (!t.IsUsed(i)) continue;
    RoutineState& s = t.At(i);
    if (!(s.owner == owner.GetHandle()) || s.stopRequested) continue;
    if (s.running)
      s.stopRequested = true;
    else
      Free(i);
  }
}

bool Routines::IsRunning(RoutineHandle handle) { return T().Contains({handle.index, handle.generation}); }

std::size_t Routines::RunningCount() { return T().Size(); }

void Routines::ResumeUpdateWaits() {
  ResumeWhere([](const RoutineState& s) {
    return s.kind != EWaitKind::PhysicsStep && s.kind != EWaitKind::EndOfFrame && s.kind != EWaitKind::Run && Ready(s);
  });
}

void Routines::ResumePhysicsWaits() {
  ResumeWhere([](const RoutineState& s) { return s.kind == EWaitKind::PhysicsStep; });
}

void Routines::ResumeEndOfFrameWaits() {
  ResumeWhere([](const RoutineState& s) { return s.kind == EWaitKind::EndOfFrame; });
}

void Routines::Reset() {
  RoutineTable& t = T();
  for (std::uint32_t i = 0; i < t.SlotCount(); ++i)
    if (t.IsUsed(i)) Free(i);
}

}  // namespace engine
