/*
 * Checks two components that write the points of a line renderer: one casts a ray ahead and ends
 * the line at the hit or at a far point, the other draws through a list of child nodes. The
 * helpers place boxes and build aim lines in the fixture's world. A test steps the player loop so
 * that the components update, then compares the hit and the renderer's points. Points are in the
 * line's local space, so they have to be transformed before they can be compared with world
 * positions.
 */
#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "framework/vfx/AutoLineRenderer.h"
#include "framework/vfx/AutoLineRendererRaycast.h"

using namespace engine;
using framework::AutoLineRenderer;
using framework::AutoLineRendererRaycast;

namespace {

// Compares axis by axis, so a failure shows which coordinate is off.
void ExpectNear(Vector3 a, Vector3 b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

class AimLineTest : public ::testing::Test {
 protected:
  // The box is 2 units wide, so its faces lie 1 unit from the centre: a box at z = 11 is hit at z
  // = 10 by a ray from the origin along z. The distances expected below rest on this.
  static BoxCollider* Box(const char* name, Vector3 at, int layer = 0) {
    auto* object = SceneObject::Create(name);
    object->SetLayer(layer);
    object->GetTransform().SetPosition(at);
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    return box;
  }
  // An aim line at `at`, made inactive so that its fields can be set before it is created.
  static AutoLineRendererRaycast* Line(Vector3 at, Quaternion rotation = Quaternion::Identity(),
                                       Vector3 scale = Vector3::One(), float maxDistance = 100.0f) {
    auto* object = SceneObject::Create("AimLine");
    object->SetActive(false);
    object->GetTransform().SetPositionAndRotation(at, rotation);
    object->GetTransform().SetLocalScale(scale);
    object->AddComponent<LineRenderer>();
    auto* line = object->AddComponent<AutoLineRendererRaycast>();
    // Must come before activation, because the far point is computed from this value once, at
    // creation.
    line->_maxDistance = maxDistance;
    object->SetActive(true);
    return line;
  }

  World _world;
};

// Each box is ruled out for a different reason. The first starts at 100.5, just past the range of
// 100; the second lies behind the origin; the third is right in the way but on layer 3.
TEST_F(AimLineTest, NothingInRangeEndsAtTheFarPoint) {
  Box("Beyond", {0, 0, 101.5f});  // its near face at 100.5
  Box("Behind", {0, 0, -5});
  Box("OtherLayer", {0, 0, 5}, 3);
  AutoLineRendererRaycast* line = Line({0, 0, 0});
  PlayerLoop::Step(1.0f / 60.0f);
  EXPECT_FALSE(line->IsHit());
  LineRenderer* renderer = line->GetLineRenderer();
  ASSERT_EQ(renderer->GetPositionCount(), 2);
  EXPECT_FALSE(renderer->GetUseWorldSpace());
  ExpectNear(renderer->GetPosition(0), Vector3::Zero(), 1e-6f, "start");
  ExpectNear(renderer->GetPosition(1), Vector3(0, 0, 100), 1e-6f, "end");
}

TEST_F(AimLineTest, TheEndPointOfARotatedScaledLineMapsBackToTheHit) {
  struct Case {
    Vector3 euler;
    Vector3 scale;
  } cases[] = {{{0, 0, 0}, {1, 1, 1}},
               {{0, 90, 0}, {2, 2, 2}},
               {{30, -125, 40}, {0.5f, 3, 1.5f}},
               {{-80, 10, 170}, {4, 0.25f, 1}}};
  for (const Case& c : cases) {
    // Each case has a world of its own that ends with the pass, so the box and line of one case
    // cannot disturb the next.
    World world;
    const Vector3 origin(3, 1, -2);
    const Quaternion rotation = Quaternion::Euler(c.euler);
    const Vector3 forward = rotation * Vector3::Forward();
    // A box whose near face is 10 units ahead, its face square to the ray.
    BoxCollider* target = Box("Target", origin + forward * 11.0f);
    // Turned like the line, so the near face is perpendicular to the ray and the distance is
    // exactly 11 - 1 = 10. An unturned box would be met at a slant and at another distance.
    target->GetTransform().SetRotation(rotation);
    AutoLineRendererRaycast* line = Line(origin, rotation, c.scale);
    PlayerLoop::Step(1.0f / 60.0f);
    ASSERT_TRUE(line->IsHit());
    EXPECT_EQ(line->Hit().collider.Get(), target);
    EXPECT_NEAR(line->Hit().distance, 10.0f, 1e-3f);
    const Vector3 end = line->GetLineRenderer()->GetPosition(1);
    // The local end point has to undo the scale as well as the rotation. In the second case, with
    // scale 2, a hit 10 units away is stored at local z = 5, and the transform brings it back to
    // 10.
    ExpectNear(line->GetTransform().TransformPoint(end), line->Hit().point, 1e-3f, "end point in world space");
    ExpectNear(line->Hit().point, origin + forward * 10.0f, 1e-3f, "the hit");
  }
}

TEST_F(AimLineTest, TheDefaultEndPointIsFixedAtCreation) {
  Box("Target", {0, 0, 11});
  // With a reach of 20 the near face at 10 is hit, and the far point is set to local z = 20.
  AutoLineRendererRaycast* line = Line({0, 0, 0}, Quaternion::Identity(), Vector3::One(), 20.0f);
  PlayerLoop::Step(1.0f / 60.0f);
  EXPECT_TRUE(line->IsHit());
  line->_maxDistance = 5.0f;  // shorter: the box is out of reach, the far point stays at 20
  PlayerLoop::Step(1.0f / 60.0f);
  EXPECT_FALSE(line->IsHit());
  ExpectNear(line->GetDefaultDestination(), Vector3(0, 0, 20), 1e-6f, "default");
  ExpectNear(line->GetLineRenderer()->GetPosition(1), Vector3(0, 0, 20), 1e-6f, "end");
}

// A hidden line keeps the hit of its last active frame; shown again, it takes its hit at once, so a
// shot fired before the next frame's update never aims at what was there when the line was hidden.
TEST_F(AimLineTest, ShowingTheLineTakesItsHitAtOnce) {
  BoxCollider* first = Box("First", {0, 0, 6});
  AutoLineRendererRaycast* line = Line({0, 0, 0});
  PlayerLoop::Step(1.0f / 60.0f);
  ASSERT_EQ(line->Hit().collider.Get(), first);

  line->GetSceneObject().SetActive(false);
  // Moved 30 units aside, out of the ray, so a hit on it from now on can only be a remembered one.
  first->GetTransform().SetPosition({30, 0, 6});  // gone elsewhere, as a pooled person would
  BoxCollider* second = Box("Second", {0, 0, 9});
  PlayerLoop::Step(1.0f / 60.0f);
  EXPECT_TRUE(line->IsHit()) << "hidden, it keeps its last hit";
  EXPECT_EQ(line->Hit().collider.Get(), first);

  line->GetSceneObject().SetActive(true);  // no frame has run since
  ASSERT_TRUE(line->IsHit());
  EXPECT_EQ(line->Hit().collider.Get(), second);
  // The second box is centred at 9, so its near face, and with it the end of the line, is at 8.
  ExpectNear(line->GetLineRenderer()->GetPosition(1), Vector3(0, 0, 8), 1e-3f, "drawn to the new hit");
}

TEST_F(AimLineTest, APolylineFollowsItsNodesAfterAnimation) {
  auto* object = SceneObject::Create("Rope");
  object->SetActive(false);
  object->AddComponent<LineRenderer>();
  auto* polyline = object->AddComponent<AutoLineRenderer>();
  for (int i = 0; i < 3; ++i) {
    auto* node = SceneObject::Create("Node");
    node->GetTransform().SetParent(&object->GetTransform(), false);
    node->GetTransform().SetLocalPosition({static_cast<float>(i), 0, 0});
  }
  // Collects the three children as nodes while the object is still inactive; the number of points
  // is then settled at activation.
  polyline->GetChilds();
  object->SetActive(true);
  ASSERT_EQ(polyline->GetCount(), 3);
  auto* late = SceneObject::Create("Late");
  late->GetTransform().SetParent(&object->GetTransform(), false);
  polyline->_nodes.emplace_back(&late->GetTransform());  // after creation: not drawn

  // Changed after creation and before the step, so the line has to read node positions anew when
  // it updates. The number of points stays at 3 although the list now holds a fourth node.
  object->GetTransform().GetChild(1)->SetLocalPosition({1, 2, 0});
  PlayerLoop::Step(1.0f / 60.0f);
  LineRenderer* renderer = object->GetComponent<LineRenderer>();
  ASSERT_EQ(renderer->GetPositionCount(), 3);
  ExpectNear(renderer->GetPosition(1), Vector3(1, 2, 0), 1e-6f, "moved node");
  ExpectNear(renderer->GetPosition(2), Vector3(2, 0, 0), 1e-6f, "last node");
}

}  // namespace
