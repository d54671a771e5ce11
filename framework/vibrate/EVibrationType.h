#pragma once

namespace framework {

// The haptic patterns the vibrate manager plays.
enum class EVibrationType : int {
  Peek = 0,
  Pop = 1,
  Cancelled = 2,
  TryAgain = 3,
  Failed = 4,
};

}  // namespace framework
