/*
 * Answers time queries from the Clock held by the current world, so a result depends on which
 * world is current at the call. The two delta readers switch to the fixed step while inPhysicsStep
 * is set; the other getters return the stored field as it is.
 */
#include "engine/core/Time.h"

#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"

namespace engine {

Clock::Clock() {
  // A setting that is absent leaves the default from the header in place.
  if (auto step = ProjectSettings::FixedTimeStep()) fixedDeltaTime = *step;
  if (auto longest = ProjectSettings::MaximumDeltaTime()) maximumDeltaTime = *longest;
}

Clock& Time::Current() { return World::Current().Get<Clock>(); }

float Time::DeltaTime() {
  const Clock& c = Current();
  // With a fixed step of 0.02 and a time scale of 0.5, a physics step reads 0.01.
  return c.inPhysicsStep ? c.fixedDeltaTime * c.timeScale : c.deltaTime;
}
float Time::UnscaledDeltaTime() {
  const Clock& c = Current();
  return c.inPhysicsStep ? c.fixedDeltaTime : c.unscaledDeltaTime;
}
float Time::TimeScale() { return Current().timeScale; }
void Time::SetTimeScale(float scale) { Current().timeScale = scale < 0.0f ? 0.0f : scale; }
double Time::GameTime() { return Current().time; }
double Time::UnscaledTime() { return Current().unscaledTime; }
double Time::RealtimeSinceStartup() { return Current().realtime; }
float Time::FixedDeltaTime() { return Current().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) { Current().fixedDeltaTime = step > 1e-4f ? step : 1e-4f; }
float Time::MaximumDeltaTime() { return Current().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { Current().maximumDeltaTime = seconds; }
std::int64_t Time::FrameCount() { return Current().frameCount; }
bool Time::InPhysicsStep() { return Current().inPhysicsStep; }

}  // namespace engine
