/*
 * Advances tweens and sequences held as records in a shared pool. Update walks the active list,
 * Advance uses up the delay, MoveTo turns a position into passes, and ApplyPass either calls the
 * setter or, for a sequence, places its children, which go through MoveTo again. Killing only
 * marks a record; Compact releases it later, so indices and list positions stay put during a walk.
 * User code may kill the tween being worked on, so these steps check IsAlive afterwards and return
 * false to unwind.
 */
#include "engine/tween/TweenPool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenEngine.h"

namespace engine {

TweenPool::State::~State() {
  // Only the cached state is forgotten; destroying a different one must leave the cache pointing
  // where it does.
  if (_state == this) {
    _state = nullptr;
    _stateWorld = 0;
  }
}

namespace {

template <typename T>
T FromSlots(const float* s);
template <>
float FromSlots<float>(const float* s) {
  return s[0];
}
template <>
int FromSlots<int>(const float* s) {
  // Rounds rather than truncates: halfway from 0 to 5 is 2.5, which gives 2, as halves go to even.
  return Mathf::RoundToInt(s[0]);
}
template <>
Vector2 FromSlots<Vector2>(const float* s) {
  return {s[0], s[1]};
}
template <>
Vector3 FromSlots<Vector3>(const float* s) {
  return {s[0], s[1], s[2]};
}
template <>
Color FromSlots<Color>(const float* s) {
  return {s[0], s[1], s[2], s[3]};
}
template <>
Quaternion FromSlots<Quaternion>(const float* s) {
  return {s[0], s[1], s[2], s[3]};
}

// The ToSlots overloads write just the slots their type uses; the rest of the array keeps what it
// held.
void ToSlots(float v, float* s) { s[0] = v; }
void ToSlots(int v, float* s) { s[0] = static_cast<float>(v); }
void ToSlots(Vector2 v, float* s) {
  s[0] = v.x;
  s[1] = v.y;
}
void ToSlots(Vector3 v, float* s) {
  s[0] = v.x;
  s[1] = v.y;
  s[2] = v.z;
}
void ToSlots(Color v, float* s) {
  s[0] = v.r;
  s[1] = v.g;
  s[2] = v.b;
  s[3] = v.a;
}
void ToSlots(Quaternion v, float* s) {
  s[0] = v.x;
  s[1] = v.y;
  s[2] = v.z;
  s[3] = v.w;
}

// False when the getter is empty, as for a tween made from two given values; `from` is then left
// untouched.
template <typename T>
bool ReadGetter(TweenRecord& r) {
  auto* access = std::get_if<TweenRecord::Access<T>>(&r.access);
  if (access == nullptr || !access->get) return false;
  ToSlots(access->get(), r.from);
  return true;
}

template <typename T>
void CallSetter(TweenRecord& r, const float* slots) {
  auto* access = std::get_if<TweenRecord::Access<T>>(&r.access);
  if (access != nullptr && access->set) access->set(FromSlots<T>(slots));
}

Quaternion QuaternionOf(const float* s) { return {s[0], s[1], s[2], s[3]}; }

}  // namespace

// A killed record counts as gone at once, though its slot stays occupied until Compact releases
// it.
TweenRecord* TweenPool::Resolve(std::uint32_t index, std::uint32_t generation) {
  TweenRecord* r = S().records.Find({index, generation});
  return r != nullptr && !r->killed ? r : nullptr;
}

bool TweenPool::IsAlive(std::uint32_t index, std::uint32_t generation) { return Resolve(index, generation) != nullptr; }

// The active list may still hold entries that were freed, killed or moved into a sequence since
// the last Compact. Code walking the list filters through this and treats null as "skip".
TweenRecord* TweenPool::Listed(std::uint32_t index) {
  auto& records = S().records;
  if (!records.IsUsed(index)) return nullptr;
  TweenRecord& r = records.At(index);
  return !r.killed && r.parent == TweenRecord::NONE ? &r : nullptr;
}

// Hands out the generation too, so that a caller can check after a callback that the index still
// means the same live tween.
TweenRecord& TweenPool::At(std::uint32_t index, std::uint32_t& generation) {
  auto& records = S().records;
  generation = records.IdAt(index).generation;
  return records.At(index);
}

void TweenPool::Reserve(int capacity) {
  State& s = S();
  s.records.Reserve(static_cast<std::size_t>(std::max(capacity, 0)));
  // Kept as large as the pool, so adding a tween does not have to grow the list separately.
  s.active.reserve(s.records.Capacity());
}

void TweenPool::Clear() {
  State& s = S();
  s.records.ReleaseStorage();
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<std::uint32_t>().swap(s.active);
  std::vector<std::vector<std::uint32_t>>().swap(s.spareChildren);
  s.updating = false;
  s.dirty = false;
}

std::uint32_t TweenPool::Allocate(ETweenKind kind, bool outermost) {
  State& s = S();
  const std::uint32_t index = s.records.Emplace().index;
  if (s.active.capacity() < s.records.Capacity()) s.active.reserve(s.records.Capacity());
  TweenRecord& r = s.records.At(index);
  r.kind = kind;
  r.ease = s.settings.defaultEase;
  // Makes both ends the identity rotation; an all-zero quaternion has no direction and could not
  // be normalised.
  if (kind == ETweenKind::Quaternion) r.from[3] = r.to[3] = 1.0f;
  // Reuses the child list of a released sequence, already empty but with its storage, to save an
  // allocation.
  if (kind == ETweenKind::Sequence && !s.spareChildren.empty()) {
    r.children = std::move(s.spareChildren.back());
    s.spareChildren.pop_back();
  }
  // A record that is not outermost stays off the list, because its parent moves it.
  if (outermost) s.active.push_back(index);
  return index;
}

void TweenPool::Release(std::uint32_t index) {
  State& s = S();
  TweenRecord& r = s.records.At(index);
  // Children go first, while the list naming them still exists; nested sequences release their own
  // in the same way.
  for (std::uint32_t child : r.children) Release(child);
  if (r.children.capacity() > 0) {
    r.children.clear();
    s.spareChildren.push_back(std::move(r.children));
  }
  s.records.EraseAt(index);
}

// Closes the gaps in place and keeps the order, so tweens still run in the order they were made:
// with 7 killed, the list 4, 7, 9 becomes 4, 9.
void TweenPool::Compact() {
  State& s = S();
  if (!s.dirty) return;
  s.dirty = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < s.active.size(); ++i) {
    std::uint32_t index = s.active[i];
    // Records put into a sequence leave the list; they are released with their sequence.
    if (!s.records.IsUsed(index)) continue;
    TweenRecord& r = s.records.At(index);
    if (r.parent != TweenRecord::NONE) continue;
    if (r.killed) {
      Release(index);
      continue;
    }
    s.active[kept++] = index;
  }
  s.active.resize(kept);
}

void TweenPool::Update(float deltaTime, float unscaledDeltaTime) {
  if (S().updating) {
    Log::Error("TweenEngine::Update called from inside a tween callback; ignored");
    return;
  }
  S().updating = true;
  // A non-zero depth marks that callbacks may be running; Kill raises it too, so it is a counter
  // and not a flag.
  ++S().depth;
  // Tweens created by callbacks land behind `count` and first move in the next update.
  const std::size_t count = S().active.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Read by position and through S() each time, since a callback may append to the list and move
    // its storage.
    std::uint32_t index = S().active[i];
    TweenRecord* listed = Listed(index);
    if (listed == nullptr || listed->paused) continue;
    TweenRecord& r = *listed;
    // Asked before any movement, so neither getter nor setter touches an object that is gone.
    // Paused tweens are not asked.
    if (r.link && !r.link()) {
      KillQuiet(index);
      continue;
    }
    float step = r.unscaled ? unscaledDeltaTime : deltaTime;
    // Also turns away NaN and negative steps. At a time scale of 0 game-time tweens stop here
    // while unscaled ones go on.
    if (!(step > 0.0f)) continue;
    Advance(index, step);
  }
  S().updating = false;
  --S().depth;
  // Waits until the walk is over, because removing entries earlier would shift the ones not yet
  // visited.
  Compact();
}

void TweenPool::Advance(std::uint32_t index, float step) {
  std::uint32_t generation;
  TweenRecord& r = At(index, generation);
  if (r.delayElapsed < r.delay) {
    r.delayElapsed += step;
    if (r.delayElapsed < r.delay) return;
    // Time beyond the delay goes to the first pass: with a delay of 0.5, 0.4 already waited and a
    // step of 0.25, the tween moves by 0.15.
    step = r.delayElapsed - r.delay;
    r.delayElapsed = r.delay;
  }
  if (!MoveTo(index, r.position + static_cast<double>(step), true)) return;
  if (r.completed && IsAlive(index, generation)) {
    // Marked before onKill runs, so the callback sees an inactive handle and a Kill from inside it
    // cannot run onKill again.
    MarkKilled(r);
    if (r.onKill) r.onKill();
  }
}

bool TweenPool::ReadCurrent(TweenRecord& r) {
  bool read = false;
  switch (r.kind) {
    case ETweenKind::Float:
      read = ReadGetter<float>(r);
      break;
    case ETweenKind::Int:
      read = ReadGetter<int>(r);
      break;
    case ETweenKind::Vector2:
      read = ReadGetter<Vector2>(r);
      break;
    case ETweenKind::Vector3:
      read = ReadGetter<Vector3>(r);
      break;
    case ETweenKind::Color:
      read = ReadGetter<Color>(r);
      break;
    case ETweenKind::Quaternion:
      read = ReadGetter<Quaternion>(r);
      break;
    case ETweenKind::Sequence:
    case ETweenKind::Callback:
      // These kinds have no value to read, so this is not reported as an error.
      return false;
  }
  if (!read) Log::Error("Tween: no getter to read the current value from; the default value is used");
  return read;
}

// Runs once, on the first move and after the delay, so the start is the value at that moment and
// not at creation. A fixed start skips the getter.
void TweenPool::Begin(TweenRecord& r) {
  if (!r.IsValueKind()) return;
  if (!r.fixedStart) ReadCurrent(r);
  if (r.kind == ETweenKind::Quaternion) {
    Quaternion start = QuaternionOf(r.from).Normalized();
    Quaternion end = QuaternionOf(r.to).Normalized();
    // The order matters: start * end applies the offset in the start's own frame. No `change` is
    // stored, as rotations are interpolated between the two ends.
    if (r.relative) end = (start * end).Normalized();
    ToSlots(start, r.from);
    ToSlots(end, r.to);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    // The end must be absolute before the change is taken: from 2 with a relative end of 3, `to`
    // becomes 5 and `change` 3.
    if (r.relative) r.to[i] += r.from[i];
    r.change[i] = r.to[i] - r.from[i];
  }
}

void TweenPool::ApplyValue(TweenRecord& r, const float* slots) {
  switch (r.kind) {
    case ETweenKind::Float:
      CallSetter<float>(r, slots);
      break;
    case ETweenKind::Int:
      CallSetter<int>(r, slots);
      break;
    case ETweenKind::Vector2:
      CallSetter<Vector2>(r, slots);
      break;
    case ETweenKind::Vector3:
      CallSetter<Vector3>(r, slots);
      break;
    case ETweenKind::Color:
      CallSetter<Color>(r, slots);
      break;
    case ETweenKind::Quaternion:
      CallSetter<Quaternion>(r, slots);
      break;
    case ETweenKind::Sequence:
    case ETweenKind::Callback:
      break;
  }
}

// `position` counts seconds over all passes, without the delay. With 3 passes of 2 seconds,
// position 5 means pass 2 (counted from 0) at 1 second. Returns false once the tween is no longer
// alive, and the caller must then stop using it.
bool TweenPool::MoveTo(std::uint32_t index, double position, bool callbacks) {
  std::uint32_t generation;
  TweenRecord& r = At(index, generation);
  if (!r.started) {
    r.started = true;
    Begin(r);
  }
  const int passes = r.EffectiveLoops();
  const double duration = r.duration;
  const double total = r.TotalDuration();
  // NaN leaves the tween where it is, since clamp would let it through.
  double target = std::isnan(position) ? r.position : std::clamp(position, 0.0, total);
  const bool done = passes >= 0 && target >= total;
  // Passes completed at `target`. Most frames stay inside the current pass and need no division;
  // the count is capped far below int overflow for endless loops.
  int reached = passes;
  if (!done) {
    reached = r.loopIndex;
    if (duration <= 0.0) {
      // A pass without length cannot be divided into, so the tween stays in the first one.
      reached = 0;
    } else if (target >= (reached + 1) * duration || target < reached * duration) {
      // With passes of 0.5 seconds, a target of 1.3 gives 2 completed passes.
      reached = static_cast<int>(std::min(std::floor(target / duration), 1e9));
    }
  }

  if (target < r.position) {
    // Only a sequence playing backwards moves an element back; no callback runs then.
    r.position = target;
    // Cleared so that playing forwards over the end again completes the element again.
    r.completed = false;
    r.completionRan = false;
    r.loopIndex = reached;
    return ApplyPass(index, reached, static_cast<float>(target - reached * duration), false, false);
  }

  // Plays each crossed pass to its exact end, so a long frame skips no end value or step callback.
  // With passes of 1 second, going from 0.5 to 2.25 ends passes 0 and 1, then shows pass 2 at
  // 0.25.
  while (r.loopIndex < reached) {
    const int pass = r.loopIndex;
    if (!ApplyPass(index, pass, r.duration, true, callbacks)) return false;
    r.loopIndex = pass + 1;
    if (done && r.loopIndex == passes) break;  // the last pass ends below, after OnUpdate
    if (callbacks && r.onStepComplete) {
      r.onStepComplete();
      if (!IsAlive(index, generation)) return false;
    }
    BeginPass(index, r.loopIndex);
    // Rewinding runs the setters of the elements, and those may kill the sequence.
    if (!IsAlive(index, generation)) return false;
  }
  r.position = target;
  // When done, the loop above has already applied the end of the last pass.
  if (!done && !ApplyPass(index, reached, static_cast<float>(target - reached * duration), true, callbacks)) {
    return false;
  }
  if (callbacks && r.onUpdate) {
    r.onUpdate();
    if (!IsAlive(index, generation)) return false;
  }
  if (done && !r.completed) {
    // Set before the callbacks: a Kill(true) from onStepComplete then goes straight to
    // RunCompletion and does not move the tween again.
    r.completed = true;
    if (callbacks && r.onStepComplete) {
      r.onStepComplete();
      if (!IsAlive(index, generation)) return false;
    }
    if (callbacks && !RunCompletion(index)) return false;
  }
  return true;
}

bool TweenPool::RunCompletion(std::uint32_t index) {
  std::uint32_t generation;
  TweenRecord& r = At(index, generation);
  if (r.completionRan) return true;
  // Set before the callback, so that a Kill(true) from inside onComplete does not run it a second
  // time.
  r.completionRan = true;
  if (r.onComplete) r.onComplete();
  return IsAlive(index, generation);
}

bool TweenPool::ApplyPass(std::uint32_t index, int pass, float local, bool forward, bool callbacks) {
  std::uint32_t generation;
  TweenRecord& r = At(index, generation);
  // Passes count from 0, so the odd ones of a yoyo run backwards.
  const bool backwardPass = r.loopType == ELoopType::Yoyo && (pass & 1) != 0;
  if (r.kind == ETweenKind::Sequence) {
    const float head = backwardPass ? r.duration - local : local;
    // On a backward pass the timeline head moves against the playing direction: with a duration of
    // 4, local 1 puts it at 3. Nested callbacks run only while the head moves forwards.
    const bool headForward = forward != backwardPass;
    return PlaceChildren(index, head, headForward, callbacks && headForward);
  }
  // Without a length the pass counts as finished, which also avoids dividing by zero.
  float t = r.duration > 0.0f ? local / r.duration : 1.0f;
  // Mirrors the time, not the eased result, so the way back retraces the same curve.
  if (backwardPass) t = 1.0f - t;
  const float eased = Ease::Evaluate(r.ease, t);
  const bool incremental = r.loopType == ELoopType::Incremental;
  float value[4];
  if (r.kind == ETweenKind::Quaternion) {
    Quaternion start = QuaternionOf(r.from);
    Quaternion end = QuaternionOf(r.to);
    if (incremental && pass > 0) {
      // The turn from start to end in the start's own frame. Pass n begins after n such turns:
      // with quarter turns, pass 2 goes from a half turn to three quarters.
      Quaternion step = Quaternion::Inverse(start) * end;
      float angle = 0.0f;
      Vector3 axis;
      step.ToAngleAxis(angle, axis);
      start = start * Quaternion::AngleAxis(angle * static_cast<float>(pass), axis);
      end = start * step;
    }
    ToSlots(Quaternion::SlerpUnclamped(start, end, eased), value);
  } else {
    // Whole passes add whole changes: from 0 with a change of 10, pass 2 at an eased 0.5 gives 25.
    const float amount = eased + (incremental ? static_cast<float>(pass) : 0.0f);
    for (int i = 0; i < 4; ++i) value[i] = r.from[i] + r.change[i] * amount;
  }
  ApplyValue(r, value);
  return IsAlive(index, generation);
}

// Brings the children to the timeline time `head`. False means that the sequence itself was killed
// by user code on the way.
bool TweenPool::PlaceChildren(std::uint32_t sequence, float head, bool headForward, bool callbacks) {
  std::uint32_t generation;
  TweenRecord& s = At(sequence, generation);
  const std::size_t count = s.children.size();
  for (std::size_t j = 0; j < count; ++j) {
    // Going back visits the latest child first, so where several drive one value the earliest has
    // the last word and its start value remains.
    const std::uint32_t childIndex = s.children[headForward ? j : count - 1 - j];
    TweenRecord& c = At(childIndex);
    if (c.skipped) continue;
    if (c.link && !c.link()) {
      // Skipped for good: the child is not asked again, while the rest of the sequence plays on.
      c.skipped = true;
      if (!IsAlive(sequence, generation)) return false;
      continue;
    }
    if (c.kind == ETweenKind::Callback) {
      if (!headForward) {
        if (head <= c.insertTime) c.started = false;  // passed back over: it fires again next time
      } else if (!c.started && head >= c.insertTime) {
        // Marked even when callbacks are off, so a callback passed over silently does not fire
        // late.
        c.started = true;
        if (callbacks && c.onComplete) {
          c.onComplete();
          if (!IsAlive(sequence, generation)) return false;
        }
      }
      continue;
    }
    // Time within the child: inserted at 1 with a delay of 0.5, it stands at 0.5 when the head is
    // at 2.
    const double local = static_cast<double>(head) - c.insertTime - c.delay;
    const double total = c.TotalDuration();
    if (headForward) {
      if (local < 0.0) continue;  // not reached yet
      const double target = std::min(local, total);
      // A finished child is left alone, so it does not overwrite a later one on the same value. An
      // unstarted child still runs when it has no length and its target equals its position.
      if (c.started && target == c.position) continue;
      MoveTo(childIndex, target, callbacks);
    } else {
      // A child that never started has changed nothing that would need undoing.
      if (!c.started) continue;
      const double target = std::clamp(local, 0.0, total);
      if (target >= c.position) continue;
      MoveTo(childIndex, target, false);
    }
    // The child's own result is not needed, because killing the sequence marks its children as
    // well.
    if (!IsAlive(sequence, generation)) return false;
  }
  return true;
}

void TweenPool::BeginPass(std::uint32_t sequence, int /*pass*/) {
  TweenRecord& s = At(sequence);
  // A yoyo pass starts where the previous one ended; a restarted one rewinds every element,
  // latest first, so the timeline shows its start again.
  if (s.kind != ETweenKind::Sequence || s.loopType == ELoopType::Yoyo) return;
  // Head 0 also rearms the callback elements for the next pass. Value tweens need no rewind, as
  // ApplyPass works from the pass number.
  PlaceChildren(sequence, 0.0f, false, false);
}

// Children are marked along with their sequence so that their handles go inactive together. The
// dirty flag lets Compact find the work; nothing is released here.
void TweenPool::MarkKilled(TweenRecord& r) {
  S().dirty = true;
  r.killed = true;
  for (std::uint32_t child : r.children) MarkKilled(At(child));
}

// Runs neither onComplete nor onKill.
void TweenPool::KillQuiet(std::uint32_t index) { MarkKilled(At(index)); }

void TweenPool::Kill(std::uint32_t index, bool complete) {
  ++S().depth;
  KillRunning(index, complete);
  --S().depth;
}

void TweenPool::KillRunning(std::uint32_t index, bool complete) {
  std::uint32_t generation;
  TweenRecord& r = At(index, generation);
  if (complete && !r.completed) {
    // Makes the tween finite so that it has an end to jump to: killed during pass 3, counted from
    // 0, it gets 4 passes.
    if (r.EffectiveLoops() < 0) r.loops = r.loopIndex + 1;  // endless: end the current pass
    // Counts the delay as waited, so a tween that has not begun can still jump to its end.
    r.delayElapsed = r.delay;
    if (!MoveTo(index, r.TotalDuration(), true)) return;  // a callback killed it on the way
  } else if (complete && !RunCompletion(index)) {
    return;  // completed from its own step callback: the completion still runs, once
  }
  if (!IsAlive(index, generation)) return;
  MarkKilled(r);
  if (r.onKill) r.onKill();
}

int TweenPool::KillAll(bool complete) {
  int killed = 0;
  // Fixed before the first kill, so tweens made by the callbacks survive.
  const std::size_t count = S().active.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t index = S().active[i];
    // One already killed by an earlier callback is not counted.
    if (Listed(index) == nullptr) continue;
    Kill(index, complete);
    ++killed;
  }
  return killed;
}

bool TweenPool::TargetInTree(const TweenRecord& r, const void* target) {
  // A skipped record no longer counts as a match itself.
  if (r.target == target && !r.skipped) return true;
  for (std::uint32_t child : r.children) {
    if (TargetInTree(At(child), target)) return true;
  }
  return false;
}

// Matches are marked, not killed, so they keep their place and the sequence keeps its length. The
// search does not go below a match: a nested sequence with this target counts once.
int TweenPool::SkipTargetInTree(TweenRecord& r, const void* target) {
  int skipped = 0;
  for (std::uint32_t child : r.children) {
    TweenRecord& c = At(child);
    if (c.skipped) continue;
    if (c.target == target) {
      c.skipped = true;
      ++skipped;
    } else {
      skipped += SkipTargetInTree(c, target);
    }
  }
  return skipped;
}

int TweenPool::KillTarget(const void* target, bool complete) {
  if (target == nullptr) return 0;
  int stopped = 0;
  const std::size_t count = S().active.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t index = S().active[i];
    TweenRecord* listed = Listed(index);
    if (listed == nullptr) continue;
    TweenRecord& r = *listed;
    if (r.target == target) {
      // `complete` matters only here; elements inside a sequence stop where they stand and are not
      // taken to their end.
      Kill(index, complete);
      ++stopped;
    } else {
      stopped += SkipTargetInTree(r, target);
    }
  }
  return stopped;
}

bool TweenPool::IsTweening(const void* target) {
  if (target == nullptr) return false;
  for (std::uint32_t index : S().active) {
    const TweenRecord* r = Listed(index);
    if (r != nullptr && TargetInTree(*r, target)) return true;
  }
  return false;
}

// Counts through Listed because the list's size may include entries that Compact has yet to drop.
int TweenPool::ActiveCount() {
  int count = 0;
  for (std::uint32_t index : S().active)
    if (Listed(index) != nullptr) ++count;
  return count;
}

void TweenPool::AddChild(std::uint32_t sequence, std::uint32_t child, float atTime) {
  TweenRecord& s = At(sequence);
  TweenRecord& c = At(child);
  S().dirty = true;  // it leaves the update list
  // From here on Listed rejects the child, so it is no longer moved on its own even before Compact
  // drops its entry.
  c.parent = sequence;
  c.insertTime = atTime;
  // Keeps children sorted by start time, with equal times in the order added: a new child at 1
  // goes behind the others at 1. PlaceChildren relies on this order.
  auto at = std::upper_bound(s.children.begin(), s.children.end(), atTime,
                             [](float time, std::uint32_t i) { return time < At(i).insertTime; });
  s.children.insert(at, child);
  // The sequence only ever grows: with a duration of 3, a child at 2 spanning 1.5 makes it 3.5,
  // while one spanning 0.5 changes nothing.
  s.duration = std::max(s.duration, atTime + c.Span());
  s.lastStart = atTime;
}

}  // namespace engine
