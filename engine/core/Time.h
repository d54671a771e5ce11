#pragma once
#include <cstdint>

namespace engine {

// Frame time as the player loop sets it. Game time is scaled by the time scale and stops at 0;
// unscaled and real time run on regardless. Main thread only.
class Time {
 public:
  // Scaled seconds of the current frame; inside a physics step, the fixed step.
  static float DeltaTime() { return _inPhysicsStep ? _fixedDeltaTime * _timeScale : _deltaTime; }
  static float UnscaledDeltaTime() { return _inPhysicsStep ? _fixedDeltaTime : _unscaledDeltaTime; }
  static float TimeScale() { return _timeScale; }
  static void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
  // Scaled seconds since start at the beginning of this frame.
  static double GameTime() { return _time; }
  static double UnscaledTime() { return _unscaledTime; }
  // Seconds since start by the loop's clock (the real clock, or the virtual clock of a stepped loop).
  static double RealtimeSinceStartup() { return _realtime; }
  static float FixedDeltaTime() { return _fixedDeltaTime; }
  static void SetFixedDeltaTime(float step) { _fixedDeltaTime = step > 1e-4f ? step : 1e-4f; }
  // The longest frame the game clock will take; longer real frames are cut to it.
  static float MaximumDeltaTime() { return _maximumDeltaTime; }
  static void SetMaximumDeltaTime(float seconds) { _maximumDeltaTime = seconds; }
  static std::int64_t FrameCount() { return _frameCount; }
  static bool InPhysicsStep() { return _inPhysicsStep; }

  // Back to the state before the first frame (scale 1, fixed step 0.02 s).
  static void Reset();

 private:
  friend class PlayerLoop;
  static float _deltaTime;
  static float _unscaledDeltaTime;
  static float _timeScale;
  static float _fixedDeltaTime;
  static float _maximumDeltaTime;
  static double _time;
  static double _unscaledTime;
  static double _realtime;
  static double _fixedTime;
  static std::int64_t _frameCount;
  static bool _inPhysicsStep;
};

}  // namespace engine
