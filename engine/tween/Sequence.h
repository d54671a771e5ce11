#pragma once
#include <functional>
#include <utility>

#include "engine/tween/Tween.h"

namespace engine {

// A handle to a tween that plays other tweens on one timeline. Build it before its first frame:
// once it has started (or been put into another sequence) it refuses new elements. A tween put
// into a sequence belongs to it: it is played, paused and killed with it and runs on the
// sequence's clock; its delay and loops count inside its slot of the timeline (endless loops are
// cut to one pass).
//
// Playing forwards, every element is moved in order of its start time and its callbacks run as
// usual, as do the sequence's own callbacks. On the backward half of a yoyo loop the elements are
// only rewound, latest first, with no callback; a restarted loop rewinds them the same way first.
// Looped sequences play Incremental as Restart.
class Sequence : public Tween {
 public:
  constexpr Sequence() = default;

  // Adds `tween` at the end of the timeline.
  Sequence& Append(Tween tween);
  // Adds `tween` at the start time of the element appended, joined or inserted last.
  Sequence& Join(Tween tween);
  // Adds `tween` at `atTime` seconds into the timeline.
  Sequence& Insert(float atTime, Tween tween);
  // Adds an empty stretch at the end, or shifts everything later by one at the start.
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  // A callback run when the timeline reaches that point while playing forwards.
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atTime, std::function<void()> callback);

  // The settings of Tween, returning the sequence so that building and setting chain in any order.
  Sequence& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
  Sequence& SetLoops(int loops, ELoopType loopType = ELoopType::Restart) {
    return Chain(Tween::SetLoops(loops, loopType));
  }
  Sequence& SetUnscaledTime(bool unscaled = true) { return Chain(Tween::SetUnscaledTime(unscaled)); }
  Sequence& SetTarget(const void* target) { return Chain(Tween::SetTarget(target)); }
  Sequence& SetLink(std::function<bool()> isAlive) { return Chain(Tween::SetLink(std::move(isAlive))); }
  Sequence& OnComplete(std::function<void()> callback) { return Chain(Tween::OnComplete(std::move(callback))); }
  Sequence& OnUpdate(std::function<void()> callback) { return Chain(Tween::OnUpdate(std::move(callback))); }
  Sequence& OnKill(std::function<void()> callback) { return Chain(Tween::OnKill(std::move(callback))); }
  Sequence& OnStepComplete(std::function<void()> callback) { return Chain(Tween::OnStepComplete(std::move(callback))); }

 private:
  friend class TweenEngine;
  constexpr Sequence(std::uint32_t index, std::uint32_t generation) : Tween(index, generation) {}
  Sequence& Chain(Tween&) { return *this; }
};

}  // namespace engine
