/*
 * Builds a Bullet hinge from the frames the base class computes, and converts between the degrees
 * used here and Bullet's radians. The axis is baked into those frames, whereas limits can change
 * on a live hinge.
 */
#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Reflection.h"

namespace engine {

void HingeJoint::SetAxis(Vector3 axis) {
  _axis = axis;
  MarkDirty();
}

// Applied directly to an existing constraint, without a rebuild, so the pose that counts as angle
// 0 is kept. With no constraint yet, CreateConstraint picks the values up later.
void HingeJoint::SetLimits(bool useLimits, float minAngle, float maxAngle) {
  _useLimits = useLimits;
  _minAngle = minAngle;
  _maxAngle = maxAngle;
  if (auto* hinge = static_cast<btHingeConstraint*>(Constraint())) {
    if (_useLimits)
      hinge->setLimit(_minAngle * Mathf::DEG2RAD, _maxAngle * Mathf::DEG2RAD);
    else
      hinge->setLimit(btScalar(1), btScalar(-1));  // lower above upper: no limit
  }
}

float HingeJoint::GetAngle() const {
  auto* hinge = static_cast<btHingeConstraint*>(Constraint());
  return hinge ? hinge->getHingeAngle() * Mathf::RAD2DEG : 0.0f;
}

Quaternion HingeJoint::FrameRotation() const {
  // Bullet turns a hinge about the z axis of its frames.
  const Vector3 axis = _axis.SqrMagnitude() > 1e-12f ? _axis.Normalized() : Vector3::Right();
  // Turns z onto the axis, so the default axis makes the frame's z point along the object's x. An
  // axis too short to normalize falls back to that default.
  return Quaternion::FromToRotation(Vector3::Forward(), axis);
}

std::unique_ptr<btTypedConstraint> HingeJoint::CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                                const btTransform& frameA, const btTransform& frameB) {
  auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
  if (_useLimits) hinge->setLimit(_minAngle * Mathf::DEG2RAD, _maxAngle * Mathf::DEG2RAD);
  return hinge;
}

void HingeJoint::Fields(FieldVisitor& v) {
  Joint::Fields(v);
  v("_axis", _axis);
  v("_useLimits", _useLimits);
  v("_minAngle", _minAngle);
  v("_maxAngle", _maxAngle);
}

}  // namespace engine
