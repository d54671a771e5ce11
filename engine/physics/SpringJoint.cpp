/*
 * Builds a joint that pulls two anchors together with a damped spring, using a six-axis Bullet
 * constraint whose limits are all opened. Strength and damping are stored here and written to the
 * constraint both when it is created and whenever a setter changes them while it exists.
 */
#include "engine/physics/SpringJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Reflection.h"

namespace engine {

namespace {
// Axes 0 to 2 are the linear ones, tuned alike so that the pull is the same in each direction. The
// equilibrium of 0 is where the anchors meet. A spring of 0 or less switches the axis spring off,
// and Bullet then applies no damping either.
void Tune(btGeneric6DofSpring2Constraint& c, float spring, float damper) {
  for (int i = 0; i < 3; ++i) {
    c.enableSpring(i, spring > 0.0f);
    c.setStiffness(i, spring);
    c.setDamping(i, damper);
    c.setEquilibriumPoint(i, btScalar(0));
  }
}
}  // namespace

void SpringJoint::SetSpring(float spring) {
  _spring = spring;
  // The cast holds because CreateConstraint makes only this type. Without a constraint the value
  // just waits for it.
  if (auto* c = static_cast<btGeneric6DofSpring2Constraint*>(Constraint())) Tune(*c, _spring, _damper);
}

void SpringJoint::SetDamper(float damper) {
  _damper = damper;
  if (auto* c = static_cast<btGeneric6DofSpring2Constraint*>(Constraint())) Tune(*c, _spring, _damper);
}

std::unique_ptr<btTypedConstraint> SpringJoint::CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                                 const btTransform& frameA, const btTransform& frameB) {
  auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB);
  // Lower above upper leaves an axis free: the spring alone holds the anchors together.
  c->setLinearLowerLimit(btVector3(1, 1, 1));
  c->setLinearUpperLimit(btVector3(-1, -1, -1));
  // The angular axes are freed the same way and get no spring, so the bodies can turn freely about
  // the anchors.
  c->setAngularLowerLimit(btVector3(1, 1, 1));
  c->setAngularUpperLimit(btVector3(-1, -1, -1));
  Tune(*c, _spring, _damper);
  return c;
}

void SpringJoint::Fields(FieldVisitor& v) {
  Joint::Fields(v);
  v("_spring", _spring);
  v("_damper", _damper);
  v("_tolerance", _tolerance);
}

}  // namespace engine
