#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Pulls the anchor towards the connected anchor with a spring of stiffness `_spring` (newtons
// per unit of distance) and damping `_damper` (newton-seconds per unit); the bodies turn freely.
// The rest length is zero: the anchors are drawn together, which with the connected anchor set
// automatically keeps the bodies near their starting distance.
class SpringJoint final : public Joint {
  HN_TYPE(SpringJoint, Joint)

  SpringJoint() = default;

  float GetSpring() const { return _spring; }
  void SetSpring(float spring);
  float GetDamper() const { return _damper; }
  void SetDamper(float damper);
  // Kept for scene data: the distance error the spring lets pass.
  float GetTolerance() const { return _tolerance; }
  void SetTolerance(float tolerance) { _tolerance = tolerance; }

  void Fields(FieldVisitor& visitor) override;

 protected:
  std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override;

 private:
  float _spring = 10.0f;
  float _damper = 0.2f;
  float _tolerance = 0.025f;
};

}  // namespace engine
