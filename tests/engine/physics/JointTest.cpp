#include <cmath>

#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/IJointBreakListener.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace testing_physics {
namespace {

class BreakCounter : public Component, public IJointBreakListener {
  HN_TYPE(BreakCounter, Component)
  int breaks = 0;
  float force = 0.0f;
  void OnJointBreak(float breakForce) override {
    ++breaks;
    force = breakForce;
  }
};

Rigidbody* Weight(SceneObject& o) {
  o.AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
  return o.AddComponent<Rigidbody>();
}

TEST_F(PhysicsTest, AHingeSwingsAboutItsAxisAtAFixedDistance) {
  SceneObject* bob = Object("Bob", {0, 3, 0});
  Rigidbody* body = Weight(*bob);
  auto* hinge = bob->AddComponent<HingeJoint>();
  hinge->SetAnchor({0, 1, 0});  // the pivot at (0, 4, 0), tied to the world
  hinge->SetAxis({0, 0, 1});
  body->SetVelocity({3, 0, 0});

  float widest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    Step();
    const Vector3 p = bob->GetTransform().GetPosition();
    EXPECT_NEAR(Vector3::Distance(p, {0, 4, 0}), 1.0f, 0.02f) << "step " << i;
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    widest = std::max(widest, std::fabs(hinge->GetAngle()));
  }
  EXPECT_GT(widest, 30.0f) << "it swung";
  EXPECT_TRUE(Approximately(hinge->GetConnectedAnchor(), {0, 4, 0})) << "the world point the anchor started at";

  // Limits set mid-swing pull the bob back within a few steps; the same push as before then takes it
  // only a little past them (the solver's limits are soft) instead of over 30 degrees.
  hinge->SetLimits(true, -10, 10);
  Step(10);
  body->SetVelocity({3, 0, 0});
  widest = 0.0f;
  for (int i = 0; i < 50; ++i) {
    Step();
    widest = std::max(widest, std::fabs(hinge->GetAngle()));
  }
  EXPECT_LT(widest, 14.0f);
}

TEST_F(PhysicsTest, AFixedJointHoldsAndASpringSettlesAtItsStretch) {
  SceneObject* held = Object("Held", {0, 3, 0});
  Weight(*held);
  held->AddComponent<FixedJoint>();

  // A spring of stiffness k stretches by m g / k under a weight of mass m.
  SceneObject* hung = Object("Hung", {2, 3, 0});
  Rigidbody* body = Weight(*hung);
  body->SetMass(2.0f);
  auto* spring = hung->AddComponent<SpringJoint>();
  spring->SetSpring(200.0f);
  spring->SetDamper(20.0f);

  // Two bodies: the carried one keeps its offset from the kinematic carrier.
  SceneObject* carrier = Object("Carrier", {5, 3, 0});
  Weight(*carrier)->SetIsKinematic(true);
  SceneObject* cargo = Object("Cargo", {5, 2, 0});
  Weight(*cargo);
  cargo->AddComponent<FixedJoint>()->SetConnectedBody(carrier->GetComponent<Rigidbody>());

  for (int i = 0; i < 150; ++i) {
    carrier->GetTransform().Translate({0.01f, 0, 0}, Transform::ESpace::World);
    Step();
  }
  EXPECT_TRUE(Approximately(held->GetTransform().GetPosition(), {0, 3, 0}, 0.01f));
  EXPECT_NEAR(hung->GetTransform().GetPosition().y, 3.0f - 2.0f * 9.81f / 200.0f, 0.01f);
  EXPECT_TRUE(Approximately(cargo->GetTransform().GetPosition(),
                            carrier->GetTransform().GetPosition() - Vector3(0, 1, 0), 0.02f));
}

TEST_F(PhysicsTest, AJointPushedPastItsBreakForceBreaksOnceAndGoes) {
  SceneObject* o = Object("Lamp", {0, 3, 0});
  Weight(*o);
  auto* joint = o->AddComponent<FixedJoint>();
  joint->SetBreakForce(5.0f);  // less than the weight of 1 kg
  auto* counter = o->AddComponent<BreakCounter>();
  const ObjectHandle handle = joint->GetHandle();

  Step();
  EXPECT_EQ(counter->breaks, 1);
  EXPECT_EQ(counter->force, 5.0f);
  EXPECT_EQ(Object::FromHandle(handle), nullptr) << "destroyed at the end of the frame";
  Step(20);
  EXPECT_EQ(counter->breaks, 1);
  EXPECT_LT(o->GetTransform().GetPosition().y, 2.9f) << "falling free";
}

}  // namespace
}  // namespace testing_physics
