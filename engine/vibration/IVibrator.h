#pragma once
#include <cstdint>
#include <span>

namespace engine {

// The device's vibrator, as the engine offers it on every platform: whether there is one and
// whether it can vary its strength, the device's default vibration (a short pulse of the
// platform's own length and strength), a one-shot pulse and a pattern of segments. One back end per
// file: the phone's vibrator service (AndroidVibrator), a game controller's rumble on the desktop
// (SdlControllerVibrator) and the scriptable double of the tests. Main thread only.
//
// Durations are milliseconds; amplitudes run from 0 to 255, and DEFAULT_AMPLITUDE stands for the
// platform's own strength. A pattern's timings are segment lengths that alternate off and on,
// starting with an off segment (often of length zero); its amplitudes, when given, are each
// segment's strength, one per timing. `repeat` is the index of the segment the pattern starts again
// from once it ended, or ONCE. A new vibration replaces the one that is playing.
class IVibrator {
 public:
  static constexpr std::int32_t DEFAULT_AMPLITUDE = -1;
  static constexpr std::int32_t ONCE = -1;

  virtual ~IVibrator() = default;

  // There is something to vibrate now. A back end whose device comes and goes (a controller that is
  // plugged in or out) answers for the moment of the call.
  virtual bool HasVibrator() = 0;
  // The vibrator plays amplitudes as strengths; one that cannot vibrates at its fixed strength
  // during every segment whose amplitude is not zero.
  virtual bool HasAmplitudeControl() = 0;

  // Each play call below is false, with nothing played, when there is no vibrator or the platform
  // refused (which the back end logs).

  // Plays the default vibration once.
  virtual bool Vibrate() = 0;
  // One pulse of `durationMs` at `amplitude`.
  virtual bool PlayOneShot(std::int64_t durationMs, std::int32_t amplitude = DEFAULT_AMPLITUDE) = 0;
  // The pattern `timings`; with no `amplitudes` its on segments play at the default strength.
  virtual bool PlayWaveform(std::span<const std::int64_t> timings, std::span<const std::int32_t> amplitudes,
                            std::int32_t repeat) = 0;
  // Stops what is playing; nothing when nothing is.
  virtual void Cancel() = 0;

  // Once a frame, from the player loop: a back end whose platform cannot play patterns by itself
  // moves its pattern on here. The others have nothing to do.
  virtual void Update() {}
};

}  // namespace engine
