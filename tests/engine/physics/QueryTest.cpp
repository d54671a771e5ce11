/*
 * Checks raycasts, shape casts, overlaps and checks against colliders placed at round coordinates,
 * so expected hits and distances can be worked out by hand. Most tests query straight after
 * building the colliders, without a physics step, so they also rely on changes being visible to
 * queries at once. Filtering by layer, trigger and enabled state is covered first, then geometry,
 * then the lifetime of hit results and mesh colliders.
 */
#include <array>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace testing_physics {
namespace {

TEST_F(PhysicsTest, RaysSeeOnlyTheLayersOfTheirMask) {
  Box("Near", {0, 0, 5}, Vector3::One(), 0);
  Box("Middle", {0, 0, 10}, Vector3::One(), 8);
  Box("Far", {0, 0, 15}, Vector3::One(), 9);

  struct Case {
    int mask;
    const char* expected;
  };
  // Bit n of the mask stands for layer n. With bits 8 and 9 set, Near on layer 0 is filtered out
  // and Middle becomes the closest; a mask of 0 matches nothing.
  for (const Case& c : {Case{Physics::ALL_LAYERS, "Near"}, Case{1 << 9, "Far"}, Case{(1 << 8) | (1 << 9), "Middle"},
                        Case{1 << 3, "none"}, Case{0, "none"}}) {
    EXPECT_EQ(HitName(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask)), c.expected) << "mask " << c.mask;
  }

  const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100.0f, 1 << 9);
  ASSERT_TRUE(hit);
  // 15 less half the box is 14.5. Measured in multiples of the length 2 direction it would read
  // 7.25.
  EXPECT_NEAR(hit->distance, 14.5f, 1e-3f) << "the direction need not be unit length";
  EXPECT_TRUE(Approximately(hit->point, {0, 0, 14.5f}, 1e-3f));
  EXPECT_TRUE(Approximately(hit->normal, {0, 0, -1}, 1e-4f));
  EXPECT_EQ(hit->transform.Get(), &hit->collider->GetTransform());
  EXPECT_TRUE(hit->rigidbody.IsNone());

  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f)) << "the first box starts at 4.5";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0})) << "no direction, no hit";
  // Placed in front of Near, so it would be the answer if the default mask included its layer.
  Box("Hidden", {0, 0, 2}, Vector3::One(), Physics::IGNORE_RAYCAST_LAYER);
  EXPECT_EQ(HitName(Physics::Raycast({0, 0, 0}, {0, 0, 1})), "Near") << "the default mask skips Ignore Raycast";
}

TEST_F(PhysicsTest, RaycastFindsTheNearestAndTheListFormsComeNearestFirst) {
  // Created out of order, so creation order cannot pass for sorting by distance; Aside lies off
  // the ray and must stay out.
  Box("C", {0, 0, 30});
  Box("A", {0, 0, 10});
  Box("B", {0, 0, 20});
  Box("Aside", {5, 0, 15});

  EXPECT_EQ(HitName(Physics::Raycast({0, 0, 0}, {0, 0, 1})), "A");
  EXPECT_EQ(HitName(Physics::Raycast({0, 0, 40}, {0, 0, -1})), "C");

  const std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->GetSceneObject().GetName(), "A");
  EXPECT_EQ(all[1].collider->GetSceneObject().GetName(), "B");
  EXPECT_EQ(all[2].collider->GetSceneObject().GetName(), "C");
  EXPECT_NEAR(all[2].distance, 29.5f, 1e-3f);

  std::array<RaycastHit, 2> buffer;
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer), 2) << "a full buffer keeps the nearest hits";
  EXPECT_EQ(buffer[0].collider->GetSceneObject().GetName(), "A");
  EXPECT_EQ(buffer[1].collider->GetSceneObject().GetName(), "B");
  // A's face is at 9.5 and B's at 19.5, so a reach of 15 takes in just A.
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer, 15.0f), 1);
}

TEST_F(PhysicsTest, RaysDoNotHitTheColliderTheyStartInside) {
  Box("Room", {0, 0, 0}, {4, 4, 4});
  Box("Wall", {0, 0, 10});
  // The room spans -2 to 2 on each axis and the ray starts at its centre, so it passes out through
  // the room unseen. From z = -10 the same box is an ordinary hit.
  EXPECT_EQ(HitName(Physics::Raycast({0, 0, 0}, {0, 0, 1})), "Wall");
  EXPECT_EQ(HitName(Physics::Raycast({0, 0, -10}, {0, 0, 1})), "Room");
}

TEST_F(PhysicsTest, HiddenCollidersAreNeverHitAndComeBackWhenShownAgain) {
  auto* capsule = Object("Capsule", {0, 0, 10})->AddComponent<CapsuleCollider>();
  BoxCollider* box = Box("Box", {3, 0, 10});
  SceneObject* parent = Object("Parent", {0, 0, 0});
  BoxCollider* child = Box("Child", {-3, 0, 10});
  // The parent sits at the origin, so attaching the child does not move it.
  child->GetTransform().SetParent(&parent->GetTransform());

  struct Case {
    const char* name;
    Vector3 origin;
    std::function<void(bool)> show;
  };
  // Three ways to hide a collider: disabling the component, deactivating its own object, and
  // deactivating its parent.
  const Case cases[] = {
      {"Capsule", {0, 0, 0}, [&](bool on) { capsule->SetEnabled(on); }},
      {"Box", {3, 0, 0}, [&](bool on) { box->GetSceneObject().SetActive(on); }},
      {"Child", {-3, 0, 0}, [&](bool on) { parent->SetActive(on); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitName(Physics::Raycast(c.origin, {0, 0, 1})), c.name);
    c.show(false);
    EXPECT_EQ(HitName(Physics::Raycast(c.origin, {0, 0, 1})), "none") << c.name;
    // The sphere sits at the collider's centre, so overlaps have to respect hiding as well as
    // rays.
    EXPECT_TRUE(Physics::OverlapSphere(c.origin + Vector3(0, 0, 10), 0.2f).empty()) << c.name;
    // A simulation step must not bring the hidden collider back.
    Step();
    EXPECT_EQ(HitName(Physics::Raycast(c.origin, {0, 0, 1})), "none") << c.name << " after a step";
    c.show(true);
    // No step runs after showing it, so the change has to reach queries immediately.
    EXPECT_EQ(HitName(Physics::Raycast(c.origin, {0, 0, 1})), c.name) << c.name << " shown again";
  }
}

TEST_F(PhysicsTest, TriggersAreSkippedUnlessAQueryAsksForThem) {
  Box("Zone", {0, 0, 5}, {2, 2, 2})->SetIsTrigger(true);
  Box("Wall", {0, 0, 10});
  using T = EQueryTriggerInteraction;
  EXPECT_EQ(HitName(Physics::Raycast({0, 0, 0}, {0, 0, 1})), "Wall");
  // A mask of -1 has every bit set, so the trigger argument alone decides the result.
  EXPECT_EQ(HitName(Physics::Raycast({0, 0, 0}, {0, 0, 1}, Physics::INF, -1, T::Collide)), "Zone");
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 0.1f).size(), 0u);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 0.1f, -1, T::Collide).size(), 1u);

  // Changes what a query does when it names no trigger mode; an explicit Ignore still wins.
  Physics::SetQueriesHitTriggers(true);
  EXPECT_EQ(HitName(Physics::Raycast({0, 0, 0}, {0, 0, 1})), "Zone");
  EXPECT_EQ(HitName(Physics::Raycast({0, 0, 0}, {0, 0, 1}, Physics::INF, -1, T::Ignore)), "Wall");
}

TEST_F(PhysicsTest, SphereAndCapsuleCastsHitWhatTheirWidthReaches) {
  Box("Wall", {0, 0, 10}, {2, 2, 2});

  // Lines past the wall's side: a ray misses, a wide enough shape does not.
  EXPECT_FALSE(Physics::Raycast({1.3f, 0, 0}, {0, 0, 1}));
  // The wall's side is at x = 1. This sphere reaches in to 1.1 and misses; the next, at 1.3,
  // reaches 0.8 and hits.
  EXPECT_FALSE(Physics::SphereCast({1.6f, 0, 0}, 0.5f, {0, 0, 1}));
  EXPECT_EQ(HitName(Physics::SphereCast({1.3f, 0, 0}, 0.5f, {0, 0, 1})), "Wall");

  const auto face = Physics::SphereCast({0.5f, 0, 0}, 0.5f, {0, 0, 1}, 20.0f);
  ASSERT_TRUE(face);
  // Distance is the travel of the centre: 9 less the radius of 0.5.
  EXPECT_NEAR(face->distance, 8.5f, 1e-3f) << "the sphere's front meets the face at z = 9";
  EXPECT_NEAR(face->point.z, 9.0f, 1e-3f);
  EXPECT_TRUE(Approximately(face->normal, {0, 0, -1}, 1e-3f));
  EXPECT_FALSE(Physics::SphereCast({0.5f, 0, 0}, 0.5f, {0, 0, 1}, 8.4f));

  // A capsule lying along x whose right cap reaches past x = -1.
  EXPECT_FALSE(Physics::SphereCast({-3, 0, 0}, 0.5f, {0, 0, 1}));
  // The right cap reaches x = -0.3, inside the wall's -1 to 1. Ending the capsule at -1.6 instead
  // reaches just -1.1, which misses.
  const auto capsule = Physics::CapsuleCast({-3, 0, 0}, {-0.8f, 0, 0}, 0.5f, {0, 0, 1});
  ASSERT_TRUE(capsule);
  EXPECT_EQ(HitName(capsule), "Wall");
  EXPECT_NEAR(capsule->distance, 8.5f, 1e-3f);
  EXPECT_FALSE(Physics::CapsuleCast({-3, 0, 0}, {-1.6f, 0, 0}, 0.5f, {0, 0, 1}));

  // What the shape starts in: skipped by the nearest-hit form, listed at distance 0 by the others.
  Box("Around", {0, 0, 0}, {3, 3, 3});
  EXPECT_EQ(HitName(Physics::CapsuleCast({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, {0, 0, 1})), "Wall");
  std::array<RaycastHit, 4> hits;
  ASSERT_EQ(Physics::CapsuleCastNonAlloc({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, {0, 0, 1}, hits), 2);
  EXPECT_EQ(hits[0].collider->GetSceneObject().GetName(), "Around");
  EXPECT_EQ(hits[0].distance, 0.0f);
  // With no surface crossed at distance 0, the normal is the cast direction reversed.
  EXPECT_TRUE(Approximately(hits[0].normal, {0, 0, -1}));
  EXPECT_EQ(hits[1].collider->GetSceneObject().GetName(), "Wall");
  EXPECT_EQ(Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}).size(), 2u);
  // The wall needs 8.5 of travel, so a limit of 5 leaves the starting overlap alone.
  EXPECT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.5f, {0, 0, 1}, hits, 5.0f), 1);
}

TEST_F(PhysicsTest, OverlapsListEveryColliderTheShapeTouchesOnce) {
  Box("Box", {0, 0, 0}, {2, 2, 2});
  Sphere("Ball", {2.5f, 0, 0}, 0.5f, 8);                       // 0.5 away from the box
  Object("Pill", {0, 0, 4})->AddComponent<CapsuleCollider>();  // y from -1 to 1, radius 0.5

  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->GetSceneObject().GetName());
    // Sorted so that the comparisons do not depend on the order in which overlaps are returned.
    std::sort(out.begin(), out.end());
    return out;
  };
  using V = std::vector<std::string>;
  // The box ends at x = 1 and the ball begins at 2, so from 1.5 a radius of 0.6 reaches both and
  // 0.4 neither.
  EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 0.6f)), (V{"Ball", "Box"})) << "touching both";
  EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 0.4f)), V{}) << "in the gap between them";
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.1f)), V{"Box"}) << "inside counts";
  EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 0.6f, 1 << 8)), V{"Ball"});
  // OverlapBox takes half extents: 0.6 covers x from 0.9 to 2.1.
  EXPECT_EQ(names(Physics::OverlapBox({1.5f, 0, 0}, {0.6f, 0.1f, 0.1f})), (V{"Ball", "Box"}));
  EXPECT_EQ(names(Physics::OverlapBox({1.5f, 0, 0}, {0.4f, 0.1f, 0.1f})), V{});
  // A thin box across x between the box and the pill touches neither; turned a quarter about y it
  // reaches along z to both.
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 2.5f}, {1.6f, 0.1f, 0.1f})), V{});
  // Turned, it covers z from 0.9 to 4.1, past the box's face at 1 and the pill's side at 3.5.
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 2.5f}, {1.6f, 0.1f, 0.1f}, Quaternion::Euler(0, 90, 0))),
            (V{"Box", "Pill"}));
  // The lower cap goes down to 0.9, below the pill's top at 1; with its end at 1.8 it stops at
  // 1.5.
  EXPECT_EQ(names(Physics::OverlapCapsule({0, 3, 4}, {0, 1.2f, 4}, 0.3f)), V{"Pill"});
  EXPECT_EQ(names(Physics::OverlapCapsule({0, 3, 4}, {0, 1.8f, 4}, 0.3f)), V{});

  EXPECT_TRUE(Physics::CheckSphere({2.5f, 0.9f, 0}, 0.5f));
  EXPECT_FALSE(Physics::CheckSphere({2.5f, 1.1f, 0}, 0.5f));
  EXPECT_TRUE(Physics::CheckBox({0, 1.5f, 0}, {1, 0.6f, 1}));
  EXPECT_TRUE(Physics::CheckCapsule({-2, 0, 0}, {2, 0, 0}, 0.1f));

  std::array<Collider*, 1> one{};
  // Two colliders touch the sphere, but the return value counts what was written to the buffer.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({1.5f, 0, 0}, 0.6f, one), 1);
  EXPECT_NE(one[0], nullptr);
}

TEST_F(PhysicsTest, HitsOfDestroyedCollidersReadNone) {
  BoxCollider* box = Box("Box", {0, 0, 10});
  const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  ASSERT_EQ(hit->collider.Get(), box);
  DestroyImmediate(&box->GetSceneObject());
  EXPECT_TRUE(hit->collider.IsNone());
  EXPECT_TRUE(hit->transform.IsNone());
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));

  // A new collider in the reused slot is not the old hit's.
  BoxCollider* other = Box("Other", {0, 0, 10});
  EXPECT_TRUE(hit->collider.IsNone());
  EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1})->collider.Get(), other);
}

TEST_F(PhysicsTest, MeshCollidersAreHitOnTheirTrianglesFromBothSides) {
  // A 10 x 10 floor of two triangles at y = 0, then turned and moved.
  auto* mesh = Object("Floor", {0, 0, 0})->AddComponent<MeshCollider>();
  // The shared diagonal is x = z. The downward ray at x = 1, z = -2 falls in triangle 1, and the
  // upward ray at x = 1, z = 2 in triangle 0.
  mesh->SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
  auto down = Physics::Raycast({1, 5, -2}, {0, -1, 0});
  ASSERT_TRUE(down);
  EXPECT_NEAR(down->distance, 5.0f, 1e-3f);
  EXPECT_TRUE(Approximately(down->normal, {0, 1, 0}, 1e-4f));
  EXPECT_EQ(down->triangleIndex, 1);
  auto up = Physics::Raycast({1, -5, 2}, {0, 1, 0});
  ASSERT_TRUE(up);
  EXPECT_TRUE(Approximately(up->normal, {0, -1, 0}, 1e-4f)) << "the normal faces the caster";
  EXPECT_EQ(up->triangleIndex, 0);

  // The quarter turn about z stands the floor up in the plane x = 0, with y from -3 to 7, so a ray
  // along x at y = 3 meets it.
  mesh->GetTransform().SetPositionAndRotation({0, 2, 0}, Quaternion::Euler(0, 0, 90));
  auto side = Physics::Raycast({-5, 3, 0}, {1, 0, 0});
  ASSERT_TRUE(side);
  EXPECT_NEAR(side->point.x, 0.0f, 1e-3f);

  LogCapture log;
  // Index 2 does not exist with two vertices. The rejected mesh also removes the old shape, so the
  // same ray now misses.
  mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
  EXPECT_FALSE(Physics::Raycast({-5, 3, 0}, {1, 0, 0}));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "not whole triangles of valid indices"));
}

}  // namespace
}  // namespace testing_physics
