/*
 * Keeps a chain of points that starts at an object and hands them to the line renderer found on
 * it. OnCreate sizes the position and velocity lists and spreads the points along the chosen axis;
 * OnUpdate then pins point 0 to the object and springs each later point towards a spot beyond its
 * predecessor. Both lists share one index, and the update loop runs on their length, not on
 * _trailResolution.
 */
#include "framework/general/ManualTrail.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

namespace framework {

namespace {

using engine::Vector3;

// Moves `current` towards `target` by a critically damped spring of `smoothTime` seconds, with no
// speed limit; `velocity` is the spring's state. Never overshoots the target.
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime) {
  // The floor avoids a division by zero: a smoothTime of 0 gives an omega of 20000, and a 0.016 s
  // step then leaves under 0.01% of the gap.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 change = current - target;
  const Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  Vector3 output = target + (change + temp) * decay;
  // A positive dot product means the output has passed the target as seen from the start, so it is
  // put on the target and the velocity becomes zero.
  if (Vector3::Dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = deltaTime > 0.0f ? (output - target) / deltaTime : Vector3::Zero();
  }
  return output;
}

}  // namespace

void ManualTrail::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_trailResolution", _trailResolution, {.max = MAX_TRAIL_RESOLUTION});
  v("_offset", _offset);
  v("_localDirection", _localDirection);
  v("_lagTime", _lagTime);
}

Vector3 ManualTrail::LocalDirection() const {
  const engine::Transform& t = GetTransform();
  switch (_localDirection) {
    case ELocalDirections::AxisX:
      return t.Right();
    case ELocalDirections::AxisY:
      return t.Up();
    case ELocalDirections::AxisZ:
      return t.Forward();
  }
  return Vector3::Zero();
}

void ManualTrail::OnCreate() {
  _lineRenderer = GetComponent<engine::LineRenderer>();
  const int count = std::max(_trailResolution, 0);
  if (engine::LineRenderer* line = _lineRenderer.Get()) line->SetPositionCount(count);
  _lineSegmentPositions.assign(static_cast<std::size_t>(count), Vector3::Zero());
  _lineSegmentVelocities.assign(static_cast<std::size_t>(count), Vector3::Zero());
  _facingDirection = LocalDirection();
  const Vector3 position = GetTransform().GetPosition();
  // With an _offset of 0.5, point 2 starts 1.0 along the axis.
  for (int i = 0; i < count; ++i)
    _lineSegmentPositions[static_cast<std::size_t>(i)] =
        position + _facingDirection * (_offset * static_cast<float>(i));
  if (engine::LineRenderer* line = _lineRenderer.Get()) line->SetPositions(_lineSegmentPositions);
}

void ManualTrail::OnUpdate() {
  _facingDirection = LocalDirection();
  engine::LineRenderer* line = _lineRenderer.Get();
  const float dt = engine::Time::DeltaTime();
  for (std::size_t i = 0; i < _lineSegmentPositions.size(); ++i) {
    if (i == 0) {
      _lineSegmentPositions[0] = GetTransform().GetPosition();
    } else {
      // Point i - 1 already holds this frame's position, so the loop must run front to back.
      const Vector3 target = _lineSegmentPositions[i - 1] + _facingDirection * _offset;
      _lineSegmentPositions[i] = SmoothDamp(_lineSegmentPositions[i], target, _lineSegmentVelocities[i], _lagTime, dt);
    }
    if (line) line->SetPosition(static_cast<int>(i), _lineSegmentPositions[i]);
  }
}

}  // namespace framework
