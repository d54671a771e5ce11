/*
 * Vibrates a game controller through SDL, which can time a single rumble but knows no patterns. A
 * one-shot is therefore one rumble call, while PlayWaveform stores its pattern and Advance sends
 * it segment by segment, first at once and then from Update, which has to run every frame.
 * `_segment` is the segment being played, or -1 when no pattern is. Calls that need the device get
 * it from Controller(), which looks for another one when the last was unplugged.
 */
#include "engine/vibration/SdlControllerVibrator.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

bool IsAmplitude(std::int32_t amplitude) {
  return amplitude == IVibrator::DEFAULT_AMPLITUDE ||
         (amplitude >= 0 && amplitude <= SdlControllerVibrator::MAX_AMPLITUDE);
}

// What is wrong with a pattern, or none when it can be played.
const char* PatternError(std::span<const std::int64_t> timings, std::span<const std::int32_t> amplitudes,
                         std::int32_t repeat) {
  if (timings.empty()) return "a pattern needs segments";
  if (!amplitudes.empty() && amplitudes.size() != timings.size()) return "a pattern needs one amplitude per segment";
  if (std::any_of(timings.begin(), timings.end(), [](std::int64_t t) { return t < 0; }))
    return "a pattern's segments cannot be negative";
  // The default amplitude, -1, is refused here although a one-shot takes it; a pattern gets the
  // default strength by giving no amplitudes.
  if (std::any_of(amplitudes.begin(), amplitudes.end(), [](std::int32_t a) { return a < 0 || a > 255; }))
    return "a pattern's amplitudes run from 0 to 255";
  // Has to come before the next check, which uses `repeat` as an offset into the timings.
  if (repeat < IVibrator::ONCE || repeat >= static_cast<std::int32_t>(timings.size()))
    return "a pattern repeats from one of its segments";
  // The part that repeats must take time, or the loop in Advance would go round it forever: {100,
  // 0, 0} repeating from 1 is refused, from 0 it is fine.
  const auto from = timings.begin() + (repeat == IVibrator::ONCE ? 0 : repeat);
  if (std::all_of(from, timings.end(), [](std::int64_t t) { return t == 0; }))
    return repeat == IVibrator::ONCE ? "a pattern needs a segment of some length"
                                     : "a pattern repeats a part of some length";
  return nullptr;
}

// Rounds to the nearest, so 0.1499999 s counts as 150 ms and does not miss a segment's end by a
// fraction.
std::int64_t Milliseconds(double seconds) { return std::llround(seconds * 1000.0); }

}  // namespace

std::uint16_t SdlControllerVibrator::Strength(std::int32_t amplitude) {
  if (amplitude == DEFAULT_AMPLITUDE) return DEFAULT_STRENGTH;
  const std::int32_t a = std::clamp(amplitude, 0, MAX_AMPLITUDE);
  // Spreads the amplitude over SDL's 16 bits: with a maximum of 255, 128 gives 128 * 65535 / 255 =
  // 32896 and 255 gives 65535.
  return static_cast<std::uint16_t>(a * 0xFFFF / MAX_AMPLITUDE);
}

SdlControllerVibrator::~SdlControllerVibrator() {
  // The controller has to be closed while its subsystem is still running.
  Close();
  if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlControllerVibrator::Close() {
  if (_controller) SDL_GameControllerClose(_controller);
  _controller = nullptr;
}

// Starts SDL's controller support on first use and remembers a failure, so that it is not tried
// again. Returns null when no controller with rumble is connected; the next call then searches
// anew.
SDL_GameController* SdlControllerVibrator::Controller() {
  if (!_started) {
    if (_startFailed) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      // Said once: a desktop without controller support simply has no vibrator.
      Log::Warning("vibration: no game controller support ({})", SDL_GetError());
      _startFailed = true;
      return nullptr;
    }
    _started = true;
  }
  if (_controller && SDL_GameControllerGetAttached(_controller)) return _controller;
  Close();
  SDL_JoystickUpdate();  // finds controllers plugged in since the last look
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (!c) continue;
    // Rumble support can only be asked of an opened controller, so those without it are closed
    // again.
    if (SDL_GameControllerHasRumble(c)) {
      _controller = c;
      break;
    }
    SDL_GameControllerClose(c);
  }
  return _controller;
}

bool SdlControllerVibrator::Rumble(SDL_GameController* controller, std::uint16_t strength, std::int64_t durationMs) {
  // Strength 0 stops the motors and needs no length; longer times than SDL's 32 bits hold are cut
  // to the maximum.
  const auto ms = static_cast<Uint32>(
      std::clamp<std::int64_t>(strength == 0 ? 0 : durationMs, 0, std::numeric_limits<Uint32>::max()));
  if (SDL_GameControllerRumble(controller, strength, strength, ms) != 0) {
    Log::Error("vibration: the controller refused to rumble ({})", SDL_GetError());
    return false;
  }
  return true;
}

bool SdlControllerVibrator::HasVibrator() { return Controller() != nullptr; }

bool SdlControllerVibrator::Vibrate() { return PlayOneShot(DEFAULT_DURATION_MS, DEFAULT_AMPLITUDE); }

bool SdlControllerVibrator::PlayOneShot(std::int64_t durationMs, std::int32_t amplitude) {
  SDL_GameController* c = Controller();
  if (!c) return false;
  // Refused before `_segment` is touched, so a bad request leaves a playing pattern running.
  if (durationMs <= 0 || amplitude == 0 || !IsAmplitude(amplitude)) {
    Log::Error("vibration: a pulse needs a length and an amplitude from 1 to 255 ({} ms at {})", durationMs, amplitude);
    return false;
  }
  _segment = -1;  // replaces a pattern that was playing
  return Rumble(c, Strength(amplitude), durationMs);
}

bool SdlControllerVibrator::PlayWaveform(std::span<const std::int64_t> timings,
                                         std::span<const std::int32_t> amplitudes, std::int32_t repeat) {
  SDL_GameController* c = Controller();
  if (!c) return false;
  if (const char* error = PatternError(timings, amplitudes, repeat)) {
    Log::Error("vibration: {}", error);
    return false;
  }
  _timings.assign(timings.begin(), timings.end());
  _amplitudes.assign(amplitudes.begin(), amplitudes.end());
  _repeat = repeat;
  _segment = 0;
  _startedAt = Time::RealtimeSinceStartup();
  _segmentStartMs = 0;
  // No segment starts at -1, so the first one, starting at 0, is not taken for one already sent.
  _rumbledAtMs = -1;
  Advance(_startedAt);
  // False when the first rumble failed, since Advance then dropped the pattern.
  return IsPlaying();
}

void SdlControllerVibrator::Cancel() {
  _segment = -1;
  if (SDL_GameController* c = Controller()) Rumble(c, 0, 0);
}

void SdlControllerVibrator::Update() {
  if (IsPlaying()) Advance(Time::RealtimeSinceStartup());
}

// Finds the segment that `now` falls in and rumbles for what is left of it. With {0, 200, 100,
// 300} played once, 320 ms is in the last segment, begun at 300, so it rumbles for 300 + 300 - 320
// = 280 ms. Late frames thus shorten a segment without shifting those after it.
void SdlControllerVibrator::Advance(double now) {
  const std::int64_t elapsed = Milliseconds(now - _startedAt);
  const int count = static_cast<int>(_timings.size());
  // Steps over every segment that has ended, including those of length zero and those shorter than
  // a frame.
  while (elapsed >= _segmentStartMs + _timings[_segment]) {
    _segmentStartMs += _timings[_segment];
    if (++_segment < count) continue;
    if (_repeat == ONCE) {
      Cancel();
      return;
    }
    _segment = _repeat;
  }
  // Start times keep growing through repeats, so an equal one means this segment was already sent.
  if (_segmentStartMs == _rumbledAtMs) return;
  SDL_GameController* c = Controller();
  if (!c) {
    _segment = -1;  // the controller went
    return;
  }
  // Without amplitudes, odd segments are on and even ones off; an off segment is sent too, as
  // strength 0.
  const std::uint16_t strength =
      _amplitudes.empty() ? (_segment % 2 == 1 ? DEFAULT_STRENGTH : 0) : Strength(_amplitudes[_segment]);
  _rumbledAtMs = _segmentStartMs;
  if (!Rumble(c, strength, _segmentStartMs + _timings[_segment] - elapsed)) _segment = -1;
}

}  // namespace engine
