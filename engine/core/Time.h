#pragma once
#include <cstdint>

namespace engine {

// A world's clocks, as the player loop advances them.
struct Clock {
  Clock();
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double realtime = 0.0;
  double fixedTime = 0.0;
  std::int64_t frameCount = 0;
  bool inPhysicsStep = false;
};

// Frame time of the current world, as its player loop sets it. Game time is scaled by the time
// scale and stops at 0; unscaled and real time run on regardless. Main thread only.
class Time {
 public:
  // Scaled seconds of the current frame; inside a physics step, the fixed step.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float TimeScale();
  static void SetTimeScale(float scale);
  // Scaled seconds since start at the beginning of this frame.
  static double GameTime();
  static double UnscaledTime();
  // Seconds since start by the loop's clock (the real clock, or the virtual clock of a stepped loop).
  static double RealtimeSinceStartup();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float step);
  // The longest frame the game clock will take; longer real frames are cut to it.
  static float MaximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static std::int64_t FrameCount();
  static bool InPhysicsStep();

  // The current world's clocks.
  static Clock& Current();
};

}  // namespace engine
