/*
 * Builds small scenes, steps the physics world by hand and compares the outcome with numbers
 * worked out beforehand. Objects come from the fixture's helpers, Step advances the simulation,
 * and results are read back from transforms, velocities, ray casts and contact counters. Many
 * expected values are plain geometry, a centre plus half a size, so a changed position or size in
 * a setup must be carried into its expectations. Gravity and transform syncing are set through
 * static Physics calls, and the tests that change them put them back.
 */
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace testing_physics {
namespace {

TEST_F(PhysicsTest, ADynamicBoxFallsOntoAStaticBoxAndGoesToSleep) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  BoxCollider* crate = Box("Crate", {0, 5, 0});
  auto* body = crate->GetSceneObject().AddComponent<Rigidbody>();
  EXPECT_EQ(crate->GetAttachedRigidbody(), body);

  // Free fall under the integrator the world uses: after n steps of dt, y0 - g dt^2 n(n+1)/2.
  Step(25);
  const float dt = Time::FixedDeltaTime();
  // Velocity is updated before position, so the steps cover 1 + 2 + ... + 25 = 325 times g dt^2.
  // An integrator that moved first would reach only 300, and the continuous formula gives 312.5.
  EXPECT_NEAR(crate->GetTransform().GetPosition().y, 5.0f - 9.81f * dt * dt * 25 * 26 / 2, 1e-3f);
  EXPECT_NEAR(body->GetVelocity().y, -9.81f * dt * 25, 1e-3f);
  EXPECT_FALSE(body->IsSleeping());

  // Long enough to land, settle and fall asleep. The ground's top is at -0.5 + 0.5 = 0, so a unit
  // crate rests with its centre at 0.5.
  Step(250);
  EXPECT_NEAR(crate->GetTransform().GetPosition().y, 0.5f, 0.02f) << "resting on the ground";
  EXPECT_NEAR(crate->GetTransform().GetPosition().x, 0.0f, 1e-3f);
  EXPECT_TRUE(Approximately(crate->GetTransform().GetRotation(), Quaternion::Identity(), 0.5f));
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_LT(body->GetVelocity().Magnitude(), 1e-3f);
  EXPECT_NEAR(Physics::Raycast({0, 10, 0}, {0, -1, 0})->point.y, crate->GetTransform().GetPosition().y + 0.5f, 1e-3f)
      << "queries see the pose the simulation wrote back";

  body->WakeUp();
  EXPECT_FALSE(body->IsSleeping());
  // Ending on Sleep matters for the next part: the body is asleep when the ground goes, so the
  // wake-up has to come from losing its support.
  body->Sleep();
  EXPECT_TRUE(body->IsSleeping());

  // Taking the ground away wakes what rested on it.
  const float resting = crate->GetTransform().GetPosition().y;
  SceneObject::Find("Ground")->SetActive(false);
  Step(10);
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_LT(crate->GetTransform().GetPosition().y, resting - 0.1f);
}

TEST_F(PhysicsTest, BodiesThatAreHeldStayPut) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> hold;
  };
  const Case cases[] = {
      {"no gravity", [](Rigidbody& b) { b.SetUseGravity(false); }},
      {"kinematic", [](Rigidbody& b) { b.SetIsKinematic(true); }},
      {"frozen in y", [](Rigidbody& b) { b.SetConstraints(ERigidbodyConstraints::FreezePositionY); }},
      {"world without gravity", [](Rigidbody&) { Physics::SetGravity(Vector3()); }},
  };
  for (const Case& c : cases) {
    BoxCollider* box = Box(c.name, {0, 3, 0});
    auto* body = box->GetSceneObject().AddComponent<Rigidbody>();
    // The hold is applied before the first step, so any drop from 3 means that it failed.
    c.hold(*body);
    Step(20);
    EXPECT_NEAR(box->GetTransform().GetPosition().y, 3.0f, 1e-4f) << c.name;
    // The box goes before the next case puts one in the same place, where the two would overlap.
    // Gravity belongs to the world and outlives the box, so it is put back too; otherwise a case
    // added after the last one would pass without testing its own hold.
    DestroyImmediate(&box->GetSceneObject());
    Physics::SetGravity(Physics::DEFAULT_GRAVITY);
  }
}

TEST_F(PhysicsTest, ForceModesChangeTheVelocityByTheirOwnRules) {
  const float dt = Time::FixedDeltaTime();
  struct Case {
    EForceMode mode;
    float expected;  // velocity along x after one step, for 4 units on a body of mass 2
  };
  // Force gives 4 / 2 * dt, Acceleration leaves out the mass, Impulse leaves out the time (4 / 2 =
  // 2) and VelocityChange leaves out both. The mass must differ from 1, or Force would match
  // Acceleration and Impulse would match VelocityChange.
  for (const Case& c : {Case{EForceMode::Force, 4.0f * dt / 2.0f}, Case{EForceMode::Acceleration, 4.0f * dt},
                        Case{EForceMode::Impulse, 2.0f}, Case{EForceMode::VelocityChange, 4.0f}}) {
    // A new puck for each mode, so that no velocity carries over from the one before.
    auto* body = Box("Puck", {0, 0, 0})->GetSceneObject().AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(2.0f);
    body->SetAngularDrag(0.0f);
    Step();  // in the world
    body->AddForce({4, 0, 0}, c.mode);
    Step();
    EXPECT_NEAR(body->GetVelocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    DestroyImmediate(&body->GetSceneObject());
  }
}

TEST_F(PhysicsTest, QueriesFollowAKinematicBodyMovedThroughItsTransform) {
  SceneObject* mover = Object("Mover", {0, 0, 10});
  mover->AddComponent<BoxCollider>();
  auto* body = mover->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  EXPECT_EQ(HitName(Physics::Raycast({0, 0, 0}, {0, 0, 1})), "Mover");

  mover->GetTransform().SetPosition({5, 0, 10});
  EXPECT_EQ(HitName(Physics::Raycast({0, 0, 0}, {0, 0, 1})), "none") << "no step needed: queries take the new pose";
  EXPECT_EQ(HitName(Physics::Raycast({5, 0, 0}, {0, 0, 1})), "Mover");

  // From here a moved transform reaches the queries only through SyncTransforms, so the ray at x =
  // 5 still finds the box after it has gone to -5.
  Physics::SetAutoSyncTransforms(false);
  mover->GetTransform().SetPosition({-5, 0, 10});
  EXPECT_EQ(HitName(Physics::Raycast({5, 0, 0}, {0, 0, 1})), "Mover") << "without auto sync the old pose stays";
  Physics::SyncTransforms();
  EXPECT_EQ(HitName(Physics::Raycast({-5, 0, 0}, {0, 0, 1})), "Mover");
  Physics::SetAutoSyncTransforms(true);

  // Moved by the body, the transform follows after the step, and the move has a velocity.
  body->MovePosition({-5, 1, 10});
  Step();
  EXPECT_TRUE(Approximately(mover->GetTransform().GetPosition(), {-5, 1, 10}));
  // The last sync left the body at (-5, 0, 10), so the single step covers 1 unit in y, which makes
  // the velocity 1 / dt.
  EXPECT_NEAR(body->GetVelocity().y, 1.0f / Time::FixedDeltaTime(), 1e-2f);
}

TEST_F(PhysicsTest, AKinematicBodyPushesADynamicOne) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  BoxCollider* ball = Box("Crate", {0, 0.5f, 0});
  auto* dynamic = ball->GetSceneObject().AddComponent<Rigidbody>();
  SceneObject* pusher = Object("Pusher", {-2, 0.5f, 0});
  pusher->AddComponent<BoxCollider>();
  pusher->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Step(150);
  // The crate must be asleep before the push, or the test would not show that a moving kinematic
  // body wakes it.
  ASSERT_TRUE(dynamic->IsSleeping());
  // 50 moves of 0.05 take the pusher from x = -2 to 0.5. The gap between unit boxes is 1, so it
  // closes after 20 moves and the other 30 push. One jump of 2.5 would set the pusher down inside
  // the crate instead.
  for (int i = 0; i < 50; ++i) {
    pusher->GetTransform().Translate({0.05f, 0, 0}, Transform::ESpace::World);
    Step();
  }
  EXPECT_GT(ball->GetTransform().GetPosition().x, 0.4f) << "woken and shoved along x";
  // Unit boxes that touch have centres 1 apart; 0.9 allows for 0.1 of overlap.
  EXPECT_GT(ball->GetTransform().GetPosition().x, pusher->GetTransform().GetPosition().x + 0.9f);
}

TEST_F(PhysicsTest, TheTransformScaleAppliesToShapes) {
  SceneObject* parent = Object("Parent", {0, 0, 0});
  parent->GetTransform().SetLocalScale({2, 4, 2});
  BoxCollider* box = Box("Pillar", {0, 0, 0});
  // With false the box keeps its local values, so the parent's scale applies to it in full.
  box->GetTransform().SetParent(&parent->GetTransform(), false);
  box->SetCenter({0, 0.5f, 0});  // scaled too: the middle sits at y = 2
  // The unit box becomes 2 by 4 by 2 around y = 2, so its top is at 2 + 2 = 4 and its side at x =
  // 1.
  EXPECT_NEAR(Physics::Raycast({0, 10, 0}, {0, -1, 0})->point.y, 4.0f, 1e-3f);
  EXPECT_NEAR(Physics::Raycast({5, 2, 0}, {-1, 0, 0})->point.x, 1.0f, 1e-3f);
  EXPECT_NEAR(box->GetBounds().Size().y, 4.0f, 1e-4f);

  parent->GetTransform().SetLocalScale({1, 1, 1});
  EXPECT_NEAR(Physics::Raycast({0, 10, 0}, {0, -1, 0})->point.y, 1.0f, 1e-3f) << "a new scale reshapes the box";

  // A sphere stays round under uneven scale: the largest axis counts.
  SphereCollider* ball = Sphere("Ball", {10, 0, 0}, 0.5f);
  ball->GetTransform().SetLocalScale({1, 3, 1});
  // 10 + 0.5 * 3 = 11.5, although the ray runs along x, where the scale is 1.
  EXPECT_NEAR(Physics::Raycast({15, 0, 0}, {-1, 0, 0})->point.x, 11.5f, 1e-3f);
  // A capsule along x: the x scale stretches its length, the larger other one its radius.
  auto* pill = Object("Pill", {0, 0, 20})->AddComponent<CapsuleCollider>();
  pill->SetDirection(0);
  pill->GetTransform().SetLocalScale({2, 1, 1.5f});
  // These numbers rest on a default height of 2 and radius of 0.5. Half of 2 * 2 is 2 along x;
  // across it the larger of 1 and 1.5 counts, so the radius is 0.75 even in y, where the scale is
  // 1.
  EXPECT_NEAR(Physics::Raycast({10, 0, 20}, {-1, 0, 0})->point.x, 2.0f, 1e-3f);
  EXPECT_NEAR(Physics::Raycast({0, 10, 20}, {0, -1, 0})->point.y, 0.75f, 1e-3f);
}

TEST_F(PhysicsTest, CollidersBelowABodyMoveWithItAsOneShape) {
  SceneObject* cart = Object("Cart", {0, 5, 0});
  cart->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 1});
  auto* body = cart->AddComponent<Rigidbody>();
  SceneObject* flag = Object("Flag", {0, 0, 0}, 8);
  flag->GetTransform().SetParent(&cart->GetTransform(), false);
  flag->GetTransform().SetLocalPosition({0, 1, 0});
  // The body sits on the parent and is already there when this collider is added, so the collider
  // has to find it up the hierarchy.
  auto* flagBox = flag->AddComponent<BoxCollider>();
  flagBox->SetSize({0.2f, 1, 0.2f});
  EXPECT_EQ(flagBox->GetAttachedRigidbody(), body);

  const auto hit = Physics::Raycast({0, 10, 0}, {0, -1, 0}, Physics::INF, 1 << 8);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), flagBox) << "each part keeps its own layer";
  EXPECT_EQ(hit->rigidbody.Get(), body);
  // The flag's centre is at 5 + 1 = 6, and half its height brings the top to 6.5.
  EXPECT_NEAR(hit->point.y, 6.5f, 1e-3f);

  Step(10);
  const float drop = 5.0f - cart->GetTransform().GetPosition().y;
  // Makes sure there was a fall at all; with no drop the next check would prove nothing.
  EXPECT_GT(drop, 0.05f);
  EXPECT_NEAR(Physics::Raycast({0, 10, 0}, {0, -1, 0}, Physics::INF, 1 << 8)->point.y, 6.5f - drop, 1e-3f)
      << "the child moved with the body";

  // One part left; moved off the body's origin it still moves with the body.
  DestroyImmediate(flag);
  BoxCollider* deck = cart->GetComponent<BoxCollider>();
  // The deck now spans x = 2 to 4, so a ray at 3 hits it and one at 0 passes by.
  deck->SetCenter({3, 0, 0});
  const float y = cart->GetTransform().GetPosition().y;
  EXPECT_NEAR(Physics::Raycast({3, 10, 0}, {0, -1, 0})->point.y, y + 0.25f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));
  Step(5);
  EXPECT_LT(cart->GetTransform().GetPosition().y, y);
  EXPECT_NEAR(Physics::Raycast({3, 10, 0}, {0, -1, 0})->point.y, cart->GetTransform().GetPosition().y + 0.25f, 1e-3f);
  deck->SetCenter({0, 0, 0});
  flag = Object("Flag", {0, 0, 0}, 8);
  flag->GetTransform().SetParent(&cart->GetTransform(), false);
  flag->GetTransform().SetLocalPosition({0, 1, 0});
  flagBox = flag->AddComponent<BoxCollider>();
  flagBox->SetSize({0.2f, 1, 0.2f});
  // Read before the body goes: the flag's top is 1.5 above the cart, so it must still be at 6.5 -
  // dropNow after the ten steps below.
  const float dropNow = 5.0f - cart->GetTransform().GetPosition().y;

  // Taking the body away leaves the parts as static colliders where they are.
  DestroyImmediate(body);
  EXPECT_EQ(flagBox->GetAttachedRigidbody(), nullptr);
  Step(10);
  EXPECT_NEAR(Physics::Raycast({0, 10, 0}, {0, -1, 0}, Physics::INF, 1 << 8)->point.y, 6.5f - dropNow, 1e-3f);

  // A mesh cannot be simulated on a dynamic body; it is left out, with a warning.
  LogCapture log;
  SceneObject* rock = Object("Rock", {20, 0, 0});
  rock->AddComponent<MeshCollider>()->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}, {0, 1, 2});
  rock->AddComponent<Rigidbody>();
  EXPECT_FALSE(Physics::Raycast({20, 5, 0}, {0, -1, 0}));
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "cannot be simulated"));
  // The switch alone brings the mesh into the world; the collider is not added again.
  rock->GetComponent<Rigidbody>()->SetIsKinematic(true);
  EXPECT_TRUE(Physics::Raycast({20, 5, 0}, {0, -1, 0})) << "on a kinematic body it follows the transform";
}

TEST_F(PhysicsTest, ContactsAndTriggersReportEnterAndExitOnceEach) {
  BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  auto* groundCounter = ground->GetSceneObject().AddComponent<ContactCounter>();
  BoxCollider* zone = Box("Zone", {0, 3, 0}, {4, 1, 4});
  zone->SetIsTrigger(true);
  auto* zoneCounter = zone->GetSceneObject().AddComponent<ContactCounter>();
  SphereCollider* ball = Sphere("Ball", {0, 6, 0});
  auto* body = ball->GetSceneObject().AddComponent<Rigidbody>();
  auto* ballCounter = ball->GetSceneObject().AddComponent<ContactCounter>();

  Step(200);  // through the zone, onto the ground, asleep
  EXPECT_EQ(zoneCounter->triggerEnter, 1);
  EXPECT_EQ(zoneCounter->triggerExit, 1);
  EXPECT_GT(zoneCounter->triggerStay, 0);
  EXPECT_EQ(ballCounter->triggerEnter, 1);
  EXPECT_EQ(ballCounter->triggerExit, 1);
  EXPECT_EQ(zoneCounter->collisionEnter, 0) << "a trigger has no collisions";

  EXPECT_EQ(groundCounter->collisionEnter, 1);
  EXPECT_EQ(ballCounter->collisionEnter, 1);
  EXPECT_EQ(groundCounter->collisionExit, 0);
  EXPECT_EQ(groundCounter->lastOther.Get(), ball);
  EXPECT_EQ(ballCounter->lastOther.Get(), ground);
  EXPECT_TRUE(Approximately(ballCounter->lastNormal, {0, 1, 0}, 1e-3f)) << "from the other side towards this one";
  EXPECT_TRUE(Approximately(groundCounter->lastNormal, {0, -1, 0}, 1e-3f));
  // The other side's velocity minus one's own: 0 - (-v) = v, hence positive for the ball.
  EXPECT_GT(ballCounter->lastRelativeVelocity.y, 3.0f) << "the ground rises at the falling ball";
  ASSERT_TRUE(body->IsSleeping());
  const int stays = groundCounter->collisionStay;
  Step(5);
  EXPECT_EQ(groundCounter->collisionStay, stays) << "no stays while the body sleeps";

  // Lifted off: one exit on each side.
  ball->GetTransform().SetPosition({0, 8, 0});
  Step();
  EXPECT_EQ(groundCounter->collisionExit, 1);
  EXPECT_EQ(ballCounter->collisionExit, 1);
  // Still in the air, so these steps must add neither a second exit nor a new enter.
  Step(5);
  EXPECT_EQ(groundCounter->collisionEnter, 1);
  EXPECT_EQ(groundCounter->collisionExit, 1);

  // Destroyed while touching: the other side hears an exit whose collider reads none.
  ball->GetTransform().SetPosition({0, 0.5f, 0});
  Step(3);
  EXPECT_EQ(groundCounter->collisionEnter, 2);
  // Taken while the ball exists, as the pointer is no use afterwards. Once the reference reads
  // none, the handle is what still tells which collider left.
  const ObjectHandle ballHandle = ball->GetHandle();
  DestroyImmediate(&ball->GetSceneObject());
  Step();
  EXPECT_EQ(groundCounter->collisionExit, 2);
  EXPECT_TRUE(groundCounter->lastOther.IsNone());
  EXPECT_EQ(groundCounter->lastOtherHandle, ballHandle);
}

TEST_F(PhysicsTest, ASceneDocumentBuildsCollidersAndBodiesFromTheirFields) {
  const nlohmann::json tree = R"({"name": "Cart", "layer": 9, "transform": {"localPosition": [0, 2, 0]},
      "components": [{"type": "BoxCollider", "fields": {"_size": [2, 1, 2], "_center": [0, 0.5, 0]}},
                     {"type": "Rigidbody", "fields": {"_mass": 3, "_isKinematic": true}},
                     {"type": "SphereCollider", "enabled": false, "fields": {"_radius": 5}}],
      "children": [{"name": "Sensor", "components": [{"type": "CapsuleCollider",
                    "fields": {"_isTrigger": true, "_radius": 0.25, "_height": 3, "_direction": 2}}]}]})"_json;
  SceneObject* cart = SceneFile::BuildTree(tree, *scene, nullptr);
  ASSERT_NE(cart, nullptr);
  auto* body = cart->GetComponent<Rigidbody>();
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_EQ(body->GetMass(), 3.0f);
  // Position 2, centre offset 0.5 and half the height 0.5 make 3.
  EXPECT_NEAR(Physics::Raycast({0, 10, 0}, {0, -1, 0}, Physics::INF, 1 << 9)->point.y, 3.0f, 1e-3f);
  // The probe is 4 from the cart's centre, inside the sphere's radius of 5 but outside the box,
  // which ends at x = 1.
  EXPECT_FALSE(Physics::CheckSphere({4, 2, 0}, 0.1f)) << "the disabled sphere takes no part";
  auto* sensor = SceneObject::Find("Sensor")->GetComponent<CapsuleCollider>();
  EXPECT_TRUE(sensor->IsTrigger());
  EXPECT_EQ(sensor->GetAttachedRigidbody(), body);
  // Direction 2 is z, so the capsule of height 3 reaches z = 1.5, while the box ends at 1. The
  // probe at 1.4 therefore meets the sensor, which counts because of Collide. The disabled sphere
  // would cover this spot too, so a count of 1 also shows that it is left out.
  EXPECT_EQ(Physics::OverlapSphere({0, 2, 1.4f}, 0.05f, -1, EQueryTriggerInteraction::Collide).size(), 1u);

  // A copy brings its own colliders into the world.
  SceneObject* copy = Instantiate(*cart, Vector3(10, 2, 0), Quaternion::Identity());
  EXPECT_EQ(HitName(Physics::Raycast({10, 10, 0}, {0, -1, 0})), "Cart(Clone)");
  EXPECT_NE(copy->GetComponent<Rigidbody>(), body);
}

}  // namespace
}  // namespace testing_physics
