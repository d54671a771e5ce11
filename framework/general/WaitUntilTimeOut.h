#pragma once
#include <functional>

#include "engine/core/Routine.h"

namespace framework {

// Waits until a condition holds or a time-out of game time has run out, whichever comes first.
// A routine keeps it as a local and waits on it:
//
//   WaitUntilTimeOut wait([this] { return IsReady(); }, 2.0f);
//   co_await wait;
//   if (!IsReady()) { ... timed out ... }
//
// The routine cannot tell the two ends apart; it tests the condition again itself.
class WaitUntilTimeOut : public engine::CustomWait {
 public:
  // A time-out of 0 or less waits for the predicate alone. An empty predicate never holds.
  WaitUntilTimeOut(std::function<bool()> predicate, float timeOut);

  // Asked once per frame. Without a time-out: while the predicate is false. With one: once the time
  // left is not above 0, stop without asking the predicate; else take the last frame's duration off
  // the time left and keep waiting while the predicate is false.
  bool KeepWaiting() override;

  float GetTimeLeft() const { return _currentTimeOut; }

 private:
  std::function<bool()> _predicate;
  float _originalTimeOut;
  float _currentTimeOut;
};

}  // namespace framework
