/*
 * Builds a sequence's timeline by placing elements at start times in seconds. Each method first
 * has Buildable check that the sequence may still change, and those that take a tween then have
 * Addable check the tween. Two values in the record steer placement: duration, the end of the
 * timeline, and lastStart, which Join uses. A refused call leaves the timeline as it was and still
 * returns the sequence, so a chain carries on.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenPool.h"

namespace engine {
namespace {

// The sequence's record when elements may still be added to it.
TweenRecord* Buildable(std::uint32_t index, std::uint32_t generation, const char* what) {
  // A handle without a live record is passed over with no message, unlike the misuses below.
  TweenRecord* s = TweenPool::Resolve(index, generation);
  if (s == nullptr) return nullptr;
  if (s->kind != ETweenKind::Sequence) {
    Log::Error("Sequence: {} on a handle that is not a sequence is ignored", what);
    return nullptr;
  }
  // The elapsed delay is tested too, since a sequence can be waiting in its delay without having
  // started.
  if (s->started || s->delayElapsed > 0.0f || s->parent != TweenRecord::NONE) {
    Log::Error("Sequence: {} after the sequence has started or joined another one is ignored", what);
    return nullptr;
  }
  return s;
}

// The record of a tween that may go into the sequence `sequence`.
TweenRecord* Addable(std::uint32_t sequence, Tween tween, const char* what) {
  TweenRecord* c = TweenPool::Resolve(tween.Index(), tween.Generation());
  if (c == nullptr) {
    Log::Error("Sequence: {} of a tween that is not active is ignored", what);
    return nullptr;
  }
  if (tween.Index() == sequence) {
    Log::Error("Sequence: {} of the sequence into itself is ignored", what);
    return nullptr;
  }
  if (c->parent != TweenRecord::NONE) {
    Log::Error("Sequence: {} of a tween that is already in a sequence is ignored", what);
    return nullptr;
  }
  if (c->started || c->delayElapsed > 0.0f) {
    Log::Error("Sequence: {} of a tween that has already started is ignored", what);
    return nullptr;
  }
  // An endless tween has no finite length, so nothing could be placed after it.
  if (c->EffectiveLoops() < 0) {
    Log::Warning("Sequence: endless loops are cut to one pass inside a sequence");
    c->loops = 1;
  }
  // Pause and Play are refused on a tween inside a sequence, so one that joined while paused could
  // not be resumed by its own handle.
  c->paused = false;
  return c;
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
  TweenRecord* s = Buildable(_index, _generation, "Append");
  // In a sequence that lasts 2 seconds so far, the tween starts at 2.
  if (s != nullptr && Addable(_index, tween, "Append") != nullptr)
    TweenPool::AddChild(_index, tween.Index(), s->duration);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  TweenRecord* s = Buildable(_index, _generation, "Join");
  if (s != nullptr && Addable(_index, tween, "Join") != nullptr)
    TweenPool::AddChild(_index, tween.Index(), s->lastStart);
  return *this;
}

Sequence& Sequence::Insert(float atTime, Tween tween) {
  TweenRecord* s = Buildable(_index, _generation, "Insert");
  if (s != nullptr && Addable(_index, tween, "Insert") != nullptr) {
    TweenPool::AddChild(_index, tween.Index(), std::max(0.0f, atTime));
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenRecord* s = Buildable(_index, _generation, "AppendInterval")) {
    // A Join after this starts with the gap, not after it: at duration 3, an interval of 2 gives
    // lastStart 3 and duration 5.
    s->lastStart = s->duration;
    s->duration += std::max(0.0f, seconds);
  }
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  TweenRecord* s = Buildable(_index, _generation, "PrependInterval");
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (s == nullptr || !(seconds > 0.0f)) return *this;
  // Starts of 0 and 2 become 1 and 3 for an interval of 1. lastStart moves as well, so that a
  // later Join still lines up with its element.
  for (std::uint32_t child : s->children) TweenPool::At(child).insertTime += seconds;
  s->duration += seconds;
  s->lastStart += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  TweenRecord* s = Buildable(_index, _generation, "AppendCallback");
  // When s is null Buildable has already dealt with it, and stopping here avoids a second message
  // from InsertCallback.
  if (s != nullptr) InsertCallback(s->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  // Checked before allocating, so that a refused call leaves no record without a parent.
  if (Buildable(_index, _generation, "InsertCallback") == nullptr) return *this;
  std::uint32_t index = TweenPool::Allocate(ETweenKind::Callback, false);
  TweenPool::At(index).onComplete = std::move(callback);
  TweenPool::AddChild(_index, index, std::max(0.0f, atTime));
  return *this;
}

}  // namespace engine
