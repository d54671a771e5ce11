#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class LineRenderer;
}  // namespace engine

namespace framework {

enum class ELocalDirections { AxisX = 0, AxisY = 1, AxisZ = 2 };
HN_ENUM_NAMES(ELocalDirections, AxisX, AxisY, AxisZ)

// A lagging trail drawn by the line renderer on the same object: point 0 sits on the object, and
// each further point follows the one before it, `_offset` further along the facing axis, by
// critically damped smoothing with `_lagTime`.
class ManualTrail : public engine::Component {
  HN_TYPE(ManualTrail, engine::Component)

  // The most points a scene or template file may ask for; a larger resolution is refused.
  static constexpr int MAX_TRAIL_RESOLUTION = 1000;

  void Fields(engine::FieldVisitor& v) override;

  // The per-scene fields; the resolution counts from the next creation step.
  void SetTrailResolution(int points) { _trailResolution = points; }
  void SetOffset(float offset) { _offset = offset; }
  void SetLocalDirection(ELocalDirections direction) { _localDirection = direction; }
  void SetLagTime(float seconds) { _lagTime = seconds; }

  const std::vector<engine::Vector3>& Points() const { return _lineSegmentPositions; }
  engine::Vector3 FacingDirection() const { return _facingDirection; }

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  engine::Vector3 LocalDirection() const;

  int _trailResolution = 10;
  float _offset = 0.0f;
  ELocalDirections _localDirection = ELocalDirections::AxisZ;
  float _lagTime = 0.0f;
  engine::Ref<engine::LineRenderer> _lineRenderer;
  std::vector<engine::Vector3> _lineSegmentPositions;
  std::vector<engine::Vector3> _lineSegmentVelocities;
  engine::Vector3 _facingDirection;
};

}  // namespace framework
