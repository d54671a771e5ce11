/*
 * Gives the tween handle its behaviour: each method resolves index and generation to a record in
 * TweenPool, and when the tween is gone it does nothing or returns a neutral value. Setters write
 * into the record and return the handle for chaining. SetDelay, SetRelative and From are refused
 * once the tween has started or joined a sequence, while ease, target, link and callbacks can
 * change at any time. Pause, Play and Kill work only on a tween that has no parent.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/tween/TweenPool.h"

namespace engine {
namespace {

// Sequences can be nested, so this climbs until a record has no parent. The record passed in must
// not be null.
const TweenRecord* Root(const TweenRecord* r) {
  while (r->parent != TweenRecord::NONE) r = &TweenPool::At(r->parent);
  return r;
}

// Pausing, playing and killing belong to the outermost sequence.
bool Outermost(const TweenRecord* r, const char* what) {
  if (r->parent == TweenRecord::NONE) return true;
  Log::Warning("Tween: {} on a tween inside a sequence is ignored; use the sequence", what);
  return false;
}

// A tween still waiting in its delay counts as started once some of that delay has passed.
bool NotStarted(const TweenRecord* r, const char* what) {
  if (!r->started && r->delayElapsed <= 0.0f && r->parent == TweenRecord::NONE) return true;
  Log::Warning("Tween: {} after the tween has started or joined a sequence is ignored", what);
  return false;
}

}  // namespace

bool Tween::IsActive() const { return TweenPool::Resolve(_index, _generation) != nullptr; }

bool Tween::IsPlaying() const {
  const TweenRecord* r = TweenPool::Resolve(_index, _generation);
  // Only the outermost record's pause flag counts. A tween waiting in its delay is also reported
  // as playing.
  return r != nullptr && !Root(r)->paused;
}

float Tween::Elapsed() const {
  const TweenRecord* r = TweenPool::Resolve(_index, _generation);
  return r != nullptr ? static_cast<float>(r->position) : 0.0f;
}

float Tween::Duration() const {
  const TweenRecord* r = TweenPool::Resolve(_index, _generation);
  return r != nullptr ? r->duration : 0.0f;
}

float Tween::TotalDuration() const {
  const TweenRecord* r = TweenPool::Resolve(_index, _generation);
  return r != nullptr ? r->TotalDuration() : 0.0f;
}

float Tween::Delay() const {
  const TweenRecord* r = TweenPool::Resolve(_index, _generation);
  return r != nullptr ? r->delay : 0.0f;
}

int Tween::CompletedLoops() const {
  const TweenRecord* r = TweenPool::Resolve(_index, _generation);
  return r != nullptr ? r->loopIndex : 0;
}

bool Tween::IsInSequence() const {
  const TweenRecord* r = TweenPool::Resolve(_index, _generation);
  return r != nullptr && r->parent != TweenRecord::NONE;
}

Tween& Tween::SetEase(EEase ease) {
  if (TweenRecord* r = TweenPool::Resolve(_index, _generation)) r->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  TweenRecord* r = TweenPool::Resolve(_index, _generation);
  // With 0 as the first argument, std::max turns NaN into 0 as well as negative values.
  if (r != nullptr && NotStarted(r, "SetDelay")) r->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, ELoopType loopType) {
  TweenRecord* r = TweenPool::Resolve(_index, _generation);
  if (r == nullptr) return *this;
  // Loops count inside the slot the tween has in its sequence, so changing them here would alter
  // its length after others were placed around it.
  if (r->parent != TweenRecord::NONE) {
    Log::Warning("Tween: SetLoops on a tween inside a sequence is ignored");
    return *this;
  }
  // With 3 loops completed, a request for 2 becomes 4, so the pass now running is the last.
  // Negative counts pass through unchanged.
  if (r->started && loops >= 0 && loops <= r->loopIndex) loops = r->loopIndex + 1;  // never ends in the past
  r->loops = loops;
  r->loopType = loopType;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  TweenRecord* r = TweenPool::Resolve(_index, _generation);
  if (r == nullptr || !NotStarted(r, "SetRelative")) return *this;
  if (!r->IsValueKind()) {
    Log::Warning("Tween: SetRelative on a sequence is ignored");
    return *this;
  }
  r->relative = relative;
  return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
  if (TweenRecord* r = TweenPool::Resolve(_index, _generation)) r->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetTarget(const void* target) {
  if (TweenRecord* r = TweenPool::Resolve(_index, _generation)) r->target = target;
  return *this;
}

Tween& Tween::SetLink(std::function<bool()> isAlive) {
  if (TweenRecord* r = TweenPool::Resolve(_index, _generation)) r->link = std::move(isAlive);
  return *this;
}

// Swaps the ends: the given target becomes the start, and the current value, or a start fixed
// earlier, becomes the end. With a current value of 10 and a target of 4 it runs from 4 to 10; if
// relative, from 14 to 10.
Tween& Tween::From() {
  TweenRecord* r = TweenPool::Resolve(_index, _generation);
  if (r == nullptr || !NotStarted(r, "From")) return *this;
  if (!r->IsValueKind()) {
    Log::Warning("Tween: From on a sequence is ignored");
    return *this;
  }
  if (!r->fixedStart) {
    // Read the value now: that is where the tween will end.
    TweenPool::ReadCurrent(*r);
  }
  float given[4];
  // The target is saved first because the next line overwrites it with the end value.
  std::copy(std::begin(r->to), std::end(r->to), given);
  std::copy(std::begin(r->from), std::end(r->from), r->to);
  if (r->kind == ETweenKind::Quaternion) {
    Quaternion start(given[0], given[1], given[2], given[3]);
    // Rotations combine by product, not by adding components, and the order matters: the end value
    // stands on the left.
    if (r->relative) start = Quaternion(r->to[0], r->to[1], r->to[2], r->to[3]) * start;
    r->from[0] = start.x;
    r->from[1] = start.y;
    r->from[2] = start.z;
    r->from[3] = start.w;
  } else {
    // By now r->to holds the end value, so a relative start is measured from there.
    for (int i = 0; i < 4; ++i) r->from[i] = r->relative ? r->to[i] + given[i] : given[i];
  }
  // The offset is already part of the start, so the flag is cleared to keep it from counting
  // twice.
  r->relative = false;
  // Marks the start as settled: a second From then swaps the ends back without reading the current
  // value again.
  r->fixedStart = true;
  // Applied at once, so that the start value shows during a delay and before the first update.
  TweenPool::ApplyValue(*r, r->from);
  return *this;
}

// Holds one function: a second call replaces the first, as with the other callback setters.
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenRecord* r = TweenPool::Resolve(_index, _generation)) r->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (TweenRecord* r = TweenPool::Resolve(_index, _generation)) r->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  if (TweenRecord* r = TweenPool::Resolve(_index, _generation)) r->onKill = std::move(callback);
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
  if (TweenRecord* r = TweenPool::Resolve(_index, _generation)) r->onStepComplete = std::move(callback);
  return *this;
}

void Tween::Pause() {
  TweenRecord* r = TweenPool::Resolve(_index, _generation);
  // A child's own flag would have no effect on IsPlaying, which looks at the outermost record.
  if (r != nullptr && Outermost(r, "Pause")) r->paused = true;
}

void Tween::Play() {
  TweenRecord* r = TweenPool::Resolve(_index, _generation);
  if (r != nullptr && Outermost(r, "Play")) r->paused = false;
}

void Tween::Kill(bool complete) {
  TweenRecord* r = TweenPool::Resolve(_index, _generation);
  // On a tween inside a sequence this only logs a warning; both it and the sequence stay active.
  if (r != nullptr && Outermost(r, "Kill")) TweenPool::Kill(_index, complete);
}

}  // namespace engine
