#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/javabridge/JavaBridge.h"
#include "engine/vibration/IVibrator.h"

namespace engine {

// The phone's vibrator: the system's vibrator service of the running activity, over the Java
// bridge. From API level 26 on it plays vibration effects (one-shot and waveform, with amplitudes);
// below that it uses the older timed vibrations, durations only, so a pattern's amplitudes are
// dropped there. The default vibration is the service's plain timed vibration, which every API
// level has.
//
// The device is read once, when the back end is made: the API level, the service, whether it has a
// vibrator and, from 26 on, the effects' default amplitude and whether it has amplitude control.
// An error (a Java exception or a missing object) is logged and ends the reading, leaving what was
// not read yet false, for good: nothing is retried. Without Java (the desktop) everything is false
// and every call does nothing. Every later Java call is guarded too: an error is logged and only
// that vibration is lost.
class AndroidVibrator final : public IVibrator {
 public:
  static constexpr int MODERN_API_VERSION = 26;
  static constexpr std::int64_t DEFAULT_DURATION_MS = 500;

  AndroidVibrator();

  bool HasVibrator() override { return _hasVibrator; }
  bool HasAmplitudeControl() override { return _hasAmplitudeControl; }
  bool Vibrate() override;
  bool PlayOneShot(std::int64_t durationMs, std::int32_t amplitude = DEFAULT_AMPLITUDE) override;
  bool PlayWaveform(std::span<const std::int64_t> timings, std::span<const std::int32_t> amplitudes,
                    std::int32_t repeat) override;
  void Cancel() override;

 private:
  // Makes an effect with the static factory `function` of the effect class and plays it.
  bool PlayEffect(const char* function, const JavaArgs& args);
  // Calls "vibrate" on the service with `args` (a duration, or a pattern and its repeat).
  bool LegacyVibrate(const JavaArgs& args);

  JavaObject _vibrator;                            // empty until the service was found
  std::optional<JavaClass> _vibrationEffectClass;  // from API level 26 only
  std::int32_t _defaultAmplitude = 0;
  bool _useModernAPI = false;
  bool _hasAmplitudeControl = false;
  bool _hasVibrator = false;
};

}  // namespace engine
