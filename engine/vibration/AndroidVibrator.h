#pragma once
#include <cstdint>
#include <optional>

#include "engine/javabridge/JavaBridge.h"
#include "engine/vibration/IVibrator.h"

namespace engine {

// The phone's vibrator: the system's vibrator service of the running activity, over the Java
// bridge. The service is looked up on the first question and kept; a failed look-up is logged and
// leaves the back end with no vibrator until the next question. The default vibration is the
// service's plain timed vibration, which every API level has.
class AndroidVibrator final : public IVibrator {
 public:
  static constexpr std::int64_t DEFAULT_DURATION_MS = 500;

  bool HasVibrator() override;
  bool Vibrate() override;

 private:
  // Looks the service up when not done yet; false when that failed.
  bool Ready();

  JavaObject _vibrator;
  std::optional<bool> _hasVibrator;  // none: not asked yet
};

}  // namespace engine
