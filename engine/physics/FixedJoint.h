#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Holds the two bodies in the pose they had relative to each other when the joint was made.
class FixedJoint final : public Joint {
  HN_TYPE(FixedJoint, Joint)

  FixedJoint() = default;

 protected:
  std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override;
};

}  // namespace engine
