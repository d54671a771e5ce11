#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Lets the body turn about `_axis` (object space) through the anchor and nothing else; with
// `_useLimits` the angle stays within [`_minAngle`, `_maxAngle`] degrees of the starting pose.
class HingeJoint final : public Joint {
  HN_TYPE(HingeJoint, Joint)

  HingeJoint() = default;

  Vector3 GetAxis() const { return _axis; }
  void SetAxis(Vector3 axis);
  bool GetUseLimits() const { return _useLimits; }
  void SetLimits(bool useLimits, float minAngle, float maxAngle);
  float GetMinAngle() const { return _minAngle; }
  float GetMaxAngle() const { return _maxAngle; }
  // The current angle about the axis, in degrees, 0 in the starting pose.
  float GetAngle() const;

  void Fields(FieldVisitor& visitor) override;

 protected:
  std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override;
  Quaternion FrameRotation() const override;

 private:
  Vector3 _axis = Vector3::Right();
  bool _useLimits = false;
  float _minAngle = 0.0f;
  float _maxAngle = 0.0f;
};

}  // namespace engine
