#include "engine/core/Routine.h"

#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct Table {
  std::vector<std::unique_ptr<RoutineState>> slots;
  std::vector<std::uint32_t> freeList;
  std::size_t running = 0;
};

Table& T() { return World::Current().Get<Table>(); }

void Begin(RoutineState& s, Routine::Handle h, EWaitKind kind) {
  s.leaf = h;
  s.kind = kind;
  s.frame = Time::FrameCount();
}

void Free(std::uint32_t index) {
  Table& t = T();
  RoutineState& s = *t.slots[index];
  if (!s.used) return;
  s.used = false;
  s.running = false;
  s.stopRequested = false;
  s.predicate = nullptr;
  s.custom = nullptr;
  s.leaf = {};
  if (++s.generation == 0) s.generation = 1;
  Routine dead = std::move(s.root);  // destroys the frames after the slot is consistent again
  t.freeList.push_back(index);
  --t.running;
}

bool OwnerAlive(const RoutineState& s) {
  auto* c = dynamic_cast<Component*>(Object::FromHandle(s.owner));
  return c && !c->GetSceneObject().IsDestroying() && c->GetSceneObject().ActiveInHierarchy();
}

// Resumes one routine and frees its slot when it has ended.
void Resume(std::uint32_t index) {
  Table& t = T();
  RoutineState& s = *t.slots[index];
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
    case EWaitKind::Seconds: return Time::GameTime() >= s.until - 1e-6;
    case EWaitKind::Realtime: return Time::RealtimeSinceStartup() >= s.until - 1e-6;
    case EWaitKind::Frames: return frame >= s.endFrame;
    case EWaitKind::Until: return (*s.predicate)();
    case EWaitKind::While: return !(*s.predicate)();
    case EWaitKind::Custom: return !s.custom->KeepWaiting();
    default: return false;
  }
}

template <typename Pred>
void ResumeWhere(Pred pred) {
  Table& t = T();
  std::size_t n = t.slots.size();  // routines started meanwhile wait for the next pass
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState& s = *t.slots[i];
    if (!s.used || s.running) continue;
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
  if (!owner.GetSceneObject().ActiveInHierarchy() || owner.GetSceneObject().IsDestroying()) {
    Log::Error("routine not started: \"{}\" is inactive", owner.GetName());
    return {};
  }
  Table& t = T();
  std::uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(std::make_unique<RoutineState>());
  }
  RoutineState& s = *t.slots[index];
  s.used = true;
  s.owner = owner.GetHandle();
  s.root = std::move(routine);
  s.root.GetHandle().promise().state = &s;
  s.leaf = s.root.GetHandle();
  s.kind = EWaitKind::Run;
  ++t.running;
  RoutineHandle handle{index, s.generation};
  // Runs at once up to its first wait.
  Lifecycle::CallScope scope;
  s.running = true;
  s.leaf.resume();
  s.running = false;
  if (s.stopRequested || s.root.Done() || s.root.GetHandle().promise().failed) Free(index);
  return handle;
}

void Routines::Stop(RoutineHandle handle) {
  Table& t = T();
  if (handle.IsNone() || handle.index >= t.slots.size()) return;
  RoutineState& s = *t.slots[handle.index];
  if (!s.used || s.generation != handle.generation) return;
  if (s.running)
    s.stopRequested = true;
  else
    Free(handle.index);
}

void Routines::StopAllOwnedBy(const Component& owner) {
  Table& t = T();
  for (std::size_t i = 0; i < t.slots.size(); ++i) {
    RoutineState& s = *t.slots[i];
    if (!s.used || !(s.owner == owner.GetHandle())) continue;
    if (s.running)
      s.stopRequested = true;
    else
      Free(static_cast<std::uint32_t>(i));
  }
}

bool Routines::IsRunning(RoutineHandle handle) {
  Table& t = T();
  if (handle.IsNone() || handle.index >= t.slots.size()) return false;
  const RoutineState& s = *t.slots[handle.index];
  return s.used && s.generation == handle.generation;
}

std::size_t Routines::RunningCount() { return T().running; }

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
  Table& t = T();
  for (std::size_t i = 0; i < t.slots.size(); ++i)
    if (t.slots[i]->used) Free(static_cast<std::uint32_t>(i));
}

}  // namespace engine
