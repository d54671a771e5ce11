/*
 * Polls a condition, optionally limited by a budget of game time that KeepWaiting spends frame by
 * frame.
 */
#include "framework/general/WaitUntilTimeOut.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace framework {

WaitUntilTimeOut::WaitUntilTimeOut(std::function<bool()> predicate, float timeOut)
    : _predicate(std::move(predicate)), _originalTimeOut(timeOut), _currentTimeOut(timeOut) {
  if (!_predicate) engine::Log::Error("WaitUntilTimeOut: no predicate given; it never holds");
}

bool WaitUntilTimeOut::KeepWaiting() {
  if (_originalTimeOut <= 0.0f) return !(_predicate && _predicate());
  if (!(_currentTimeOut > 0.0f)) return false;
  // With 1.0 left and frames of 0.5, two calls ask the predicate and the third stops.
  _currentTimeOut -= engine::Time::DeltaTime();
  return !(_predicate && _predicate());
}

}  // namespace framework
