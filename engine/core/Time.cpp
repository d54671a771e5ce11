#include "engine/core/Time.h"

namespace engine {

float Time::_deltaTime = 0.0f;
float Time::_unscaledDeltaTime = 0.0f;
float Time::_timeScale = 1.0f;
float Time::_fixedDeltaTime = 0.02f;
float Time::_maximumDeltaTime = 1.0f / 3.0f;
double Time::_time = 0.0;
double Time::_unscaledTime = 0.0;
double Time::_realtime = 0.0;
double Time::_fixedTime = 0.0;
std::int64_t Time::_frameCount = 0;
bool Time::_inPhysicsStep = false;

void Time::Reset() {
  _deltaTime = 0.0f;
  _unscaledDeltaTime = 0.0f;
  _timeScale = 1.0f;
  _fixedDeltaTime = 0.02f;
  _maximumDeltaTime = 1.0f / 3.0f;
  _time = 0.0;
  _unscaledTime = 0.0;
  _realtime = 0.0;
  _fixedTime = 0.0;
  _frameCount = 0;
  _inPhysicsStep = false;
}

}  // namespace engine
