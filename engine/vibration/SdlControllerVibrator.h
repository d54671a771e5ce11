#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/vibration/IVibrator.h"

struct _SDL_GameController;

namespace engine {

// The desktop's vibrator: the rumble of a connected game controller. The first controller that can
// rumble is taken when asked for and kept while it stays connected; with none connected the back
// end reports no vibrator. The controller subsystem starts on the first question and stops with the
// back end. A rumble ends by itself after its length when the platform's event pump runs (the
// window build's frames), as the controller's state is updated there.
//
// Both motors play one strength, an amplitude's share of the full rumble. A controller has no
// patterns of its own: the back end rumbles each segment of a pattern as it comes, moved on by
// `Update` once a frame on the real-time clock, so a segment shorter than a frame may be felt
// shorter or longer by up to one frame, and a segment that falls entirely between two frames is
// skipped.
class SdlControllerVibrator final : public IVibrator {
 public:
  // The default vibration: both motors at three quarters for half a second.
  static constexpr std::uint16_t DEFAULT_STRENGTH = 0xC000;
  static constexpr std::uint32_t DEFAULT_DURATION_MS = 500;
  static constexpr std::int32_t MAX_AMPLITUDE = 255;

  // The motors' strength for `amplitude` (0 to MAX_AMPLITUDE, or DEFAULT_AMPLITUDE).
  static std::uint16_t Strength(std::int32_t amplitude);

  SdlControllerVibrator() = default;
  SdlControllerVibrator(const SdlControllerVibrator&) = delete;
  SdlControllerVibrator& operator=(const SdlControllerVibrator&) = delete;
  ~SdlControllerVibrator() override;

  bool HasVibrator() override;
  // A controller's motors take any strength.
  bool HasAmplitudeControl() override { return HasVibrator(); }
  bool Vibrate() override;
  bool PlayOneShot(std::int64_t durationMs, std::int32_t amplitude = DEFAULT_AMPLITUDE) override;
  // A pattern whose amplitudes do not match its timings, with a negative timing, an amplitude out of
  // range or a repeat outside its segments is refused with an error, as the phone does.
  bool PlayWaveform(std::span<const std::int64_t> timings, std::span<const std::int32_t> amplitudes,
                    std::int32_t repeat) override;
  void Cancel() override;
  void Update() override;

  // A pattern is being played.
  bool IsPlaying() const { return _segment >= 0; }

 private:
  // The controller to rumble, looked for again when the kept one went; none when there is none.
  _SDL_GameController* Controller();
  void Close();
  bool Rumble(_SDL_GameController* controller, std::uint16_t strength, std::int64_t durationMs);
  // Moves the pattern to the segment playing at real time `now` (seconds) and rumbles it when it
  // is a new one; ends the pattern after its last segment unless it repeats.
  void Advance(double now);

  bool _started = false;  // the controller subsystem is ours to stop
  bool _startFailed = false;
  _SDL_GameController* _controller = nullptr;

  // The pattern being played (kept in capacity across patterns).
  std::vector<std::int64_t> _timings;
  std::vector<std::int32_t> _amplitudes;  // empty: the on segments at the default strength
  std::int32_t _repeat = ONCE;
  int _segment = -1;                 // -1: no pattern
  double _startedAt = 0.0;           // real time of the pattern's start, seconds
  std::int64_t _segmentStartMs = 0;  // the segment's start, from the pattern's
  std::int64_t _rumbledAtMs = -1;    // the start of the segment rumbled last
};

}  // namespace engine
