#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/javabridge/JavaBridge.h"

namespace framework {

// The phone's vibrator service, reached through the Java bridge. From API level 26 on it plays
// vibration effects (one-shot and waveform, with amplitudes); below that it uses the older timed
// vibrations, durations only. Durations are milliseconds; amplitudes run from 0 to 255, and -1
// stands for the platform's default. A `repeat` of -1 plays a pattern once.
//
// Init reads the device once; until it succeeded every flag is false and every call does nothing,
// which is what a platform without Java (the desktop) always has. Every Java call is guarded: an
// error is written to the log and the call (or the rest of Init) is skipped. The state is the
// process's, like the VM it talks to. Main thread only.
class VibrateAndroid {
 public:
  static constexpr int MODERN_API_VERSION = 26;

  // Reads the API level, takes the running activity's vibrator service and asks what it can do.
  // Starts again from false flags when called again.
  static void Init();

  static bool HasVibrator() { return _hasVibrator; }
  static bool HasAmplitudeControl() { return _hasAmplitudeControl; }

  static void CreateOneShot(std::int64_t duration, std::int32_t amplitude = -1);
  static void CreateWaveform(const std::vector<std::int64_t>& timings, std::int32_t repeat);
  // Below API level 26 the amplitudes are dropped: the device vibrates at its fixed strength during
  // the on segments.
  static void CreateWaveform(const std::vector<std::int64_t>& timings, const std::vector<std::int32_t>& amplitudes,
                             std::int32_t repeat);
  static void Cancel();

 private:
  static void CreateVibrationEffect(const char* function, const engine::JavaArgs& args);
  static void LegacyVibrate(std::int64_t duration);
  static void LegacyVibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat);

  static inline engine::JavaObject _vibrator;
  static inline std::optional<engine::JavaClass> _vibrationEffectClass;
  static inline std::int32_t _defaultAmplitude = 0;
  static inline bool _useModernAPI = false;
  static inline bool _hasAmplitudeControl = false;
  static inline bool _hasVibrator = false;
};

}  // namespace framework
