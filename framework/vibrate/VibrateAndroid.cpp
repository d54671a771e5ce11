/*
 * Hands each vibration call straight to the engine's one device and keeps no state of its own, so
 * durations, amplitudes and repeat values arrive unchanged.
 */
#include "framework/vibrate/VibrateAndroid.h"

#include "engine/vibration/Vibration.h"

namespace framework {

// The returned device is ignored: asking for it here gets it made before the first vibration needs
// it.
void VibrateAndroid::Init() { engine::Vibration::Device(); }

bool VibrateAndroid::HasVibrator() { return engine::Vibration::Device().HasVibrator(); }

bool VibrateAndroid::HasAmplitudeControl() { return engine::Vibration::Device().HasAmplitudeControl(); }

void VibrateAndroid::CreateOneShot(std::int64_t duration, std::int32_t amplitude) {
  engine::Vibration::Device().PlayOneShot(duration, amplitude);
}

void VibrateAndroid::CreateWaveform(std::span<const std::int64_t> timings, std::int32_t repeat) {
  // The empty list stands where the other overload passes strengths, so only timings are given.
  engine::Vibration::Device().PlayWaveform(timings, {}, repeat);
}

void VibrateAndroid::CreateWaveform(std::span<const std::int64_t> timings, std::span<const std::int32_t> amplitudes,
                                    std::int32_t repeat) {
  engine::Vibration::Device().PlayWaveform(timings, amplitudes, repeat);
}

void VibrateAndroid::Cancel() { engine::Vibration::Device().Cancel(); }

void VibrateAndroid::DefaultVibrate() { engine::Vibration::Device().Vibrate(); }

}  // namespace framework
