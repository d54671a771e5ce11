#pragma once
#include <cstdint>
#include <span>

namespace framework {

// The vibrator as the vibrate manager calls it: a class of static members over the engine's one
// vibration service (engine::Vibration::Device()). On the phone that service is the system's
// vibrator service reached through the Java bridge, which reads the API level, the vibrator and its
// amplitude control once, builds vibration effects from API 26 on and falls back to the older
// durations-only calls below it; on the desktop it is a controller's rumble. Main thread only.
class VibrateAndroid {
 public:
  // The first Android API level that has vibration effects.
  static constexpr int MODERN_API_VERSION = 26;

  // Makes the platform's vibrator, which reads what the device can do as it is made; failures are
  // logged by the back end and leave no vibrator.
  static void Init();
  static bool HasVibrator();
  static bool HasAmplitudeControl();

  // A `repeat` of -1 plays a pattern once; an `amplitude` of -1 stands for the platform's default.
  static void CreateOneShot(std::int64_t duration, std::int32_t amplitude);
  static void CreateWaveform(std::span<const std::int64_t> timings, std::int32_t repeat);
  static void CreateWaveform(std::span<const std::int64_t> timings, std::span<const std::int32_t> amplitudes,
                             std::int32_t repeat);
  static void Cancel();
  // The device's default vibration, played once (the fallback of a device without the patterns).
  static void DefaultVibrate();
};

}  // namespace framework
