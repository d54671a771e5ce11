#pragma once
#include "engine/core/Vector2.h"

namespace engine {

enum class ETouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen in the current frame. Positions are pixels with the origin at the
// bottom-left corner of the screen; the delta is the movement since the previous frame.
struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 rawPosition;  // where the finger went down
  Vector2 deltaPosition;
  float deltaTime = 0.0f;  // seconds since the touch last changed
  int tapCount = 1;
  ETouchPhase phase = ETouchPhase::Began;
};

}  // namespace engine
