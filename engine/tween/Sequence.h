#pragma once
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

// A handle to a tween that plays other tweens on one timeline. Build it before its first frame:
// once it has started (or been put into another sequence) it refuses new elements. A tween put
// into a sequence belongs to it: it is played, paused and killed with it and runs on the
// sequence's clock; its delay and loops count inside its slot of the timeline (endless loops are
// cut to one pass).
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

 private:
  friend class TweenEngine;
  constexpr Sequence(std::uint32_t index, std::uint32_t generation) : Tween(index, generation) {}
};

}  // namespace engine
