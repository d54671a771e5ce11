// Camera conversions; no GPU needed.
#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/RenderTexture.h"

using namespace engine;

namespace {

// Gives each test its own World with one scene and a screen of 540 by 960 pixels, the size from
// which the expected pixel values below are derived.
class CameraTest : public ::testing::Test {
 protected:
  World _world;
  void SetUp() override {
    SceneManager::CreateScene("Cameras");
    Screen::SetSize(540, 960);
  }
  // The scene object keeps the camera; callers get a plain pointer and must not delete it.
  static Camera* Make(const char* name, Vector3 position, Vector3 euler) {
    auto* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, ConversionsRoundTripForPerspectiveAndOrthographicCameras) {
  Camera* camera = Make("Camera", {1, 8, -6}, {50, 20, 0});
  const Vector3 points[] = {{0, 0, 0}, {2, 1, 3}, {-4, 0.5f, 10}, {0.3f, -2, 1}};
  for (bool ortho : {false, true}) {
    camera->SetOrthographic(ortho);
    // The second viewport covers only part of the target, x 135 to 405 and y 480 to 960, so a
    // conversion that ignores the rect's offset or size is caught.
    for (Rect viewport : {Rect(0, 0, 1, 1), Rect(0.25f, 0.5f, 0.5f, 0.5f)}) {
      camera->SetRect(viewport);
      for (Vector3 p : points) {
        SCOPED_TRACE(::testing::Message() << (ortho ? "ortho " : "perspective ") << p.x << "," << p.y << "," << p.z);
        Vector3 screen = camera->WorldToScreenPoint(p);
        EXPECT_TRUE(Approximately(camera->ScreenToWorldPoint(screen), p, 1e-3f));
        Vector3 viewport3 = camera->WorldToViewportPoint(p);
        EXPECT_TRUE(Approximately(camera->ViewportToWorldPoint(viewport3), p, 1e-3f));
        // The tolerance is wider here because these are pixels in the hundreds, not world units.
        EXPECT_TRUE(Approximately(camera->ViewportToScreenPoint(viewport3), screen, 1e-2f));
        // z is the distance in front of the camera along its forward.
        EXPECT_NEAR(screen.z, Vector3::Dot(p - camera->GetTransform().GetPosition(), camera->GetTransform().Forward()),
                    1e-3f);
        // The ray through the point's screen position passes through the point.
        Ray ray = camera->ScreenPointToRay(screen);
        // The dot product is the distance along the ray to its point nearest p, which holds for a
        // direction of unit length. If that nearest point is p, the ray passes through it.
        Vector3 closest = ray.GetPoint(Vector3::Dot(p - ray.origin, ray.direction));
        EXPECT_TRUE(Approximately(closest, p, 1e-3f));
      }
    }
  }
}

TEST_F(CameraTest, ScreenPointsArePixelsFromTheBottomLeftOfTheTarget) {
  Camera* camera = Make("Camera", {0, 0, -10}, {0, 0, 0});
  // The camera looks along +z from z = -10, so the origin lies 10 ahead in the middle of the
  // screen: 540 / 2 = 270 and 960 / 2 = 480.
  EXPECT_TRUE(Approximately(camera->WorldToScreenPoint({0, 0, 0}), Vector3(270, 480, 10), 1e-3f));
  // Up in the world is up on the screen, right is right.
  EXPECT_GT(camera->WorldToScreenPoint({0, 1, 0}).y, 480.0f);
  EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}).x, 270.0f);
  // The vertical field of view spans the screen's height at any distance.
  float halfHeight = 10.0f * std::tan(30.0f * Mathf::DEG2RAD);
  // Half of a 60 degree field of view is 30, and 10 * tan(30) is about 5.77, so that height at
  // distance 10 meets the top edge. The test relies on 60 being the camera's default.
  EXPECT_NEAR(camera->WorldToScreenPoint({0, halfHeight, 0}).y, 960.0f, 1e-2f);
  Ray center = camera->ViewportPointToRay({0.5f, 0.5f, 0});
  EXPECT_TRUE(Approximately(center.direction, Vector3::Forward(), 1e-5f));
  // Rays start on the near plane, not at the camera's position.
  EXPECT_NEAR(center.origin.z, -10.0f + camera->GetNearClipPlane(), 1e-4f);

  // With a target texture the target's pixels count, and its aspect.
  camera->SetTargetTexture(RenderTexture::Create(100, 50));
  // The middle moves to 100 / 2 and 50 / 2 while the depth stays 10, because depth does not depend
  // on the target.
  EXPECT_TRUE(Approximately(camera->WorldToScreenPoint({0, 0, 0}), Vector3(50, 25, 10), 1e-3f));
  EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* other = Make("Other", {}, {});
  Camera* main = Make("Main", {}, {});
  main->GetSceneObject().SetTag(Camera::MAIN_CAMERA_TAG);
  // The untagged camera was made first, so creation order alone does not decide.
  EXPECT_EQ(Camera::Main(), main);
  EXPECT_EQ(Camera::AllCameras().size(), 2u);
  main->SetEnabled(false);
  // There is no falling back on the other camera, though it is still enabled: without the tag it
  // cannot be main.
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::AllCameras().front(), other);
}

TEST_F(CameraTest, FrustumPlanesKeepWhatIsInViewAndDropWhatIsNot) {
  Camera* camera = Make("Camera", {0, 0, 0}, {0, 0, 0});
  // Set before the planes are taken, since the boxes at z = 50 and z = 60 are placed around this
  // distance.
  camera->SetFarClipPlane(50);
  auto planes = camera->CalculateFrustumPlanes();
  struct Case {
    Bounds box;
    bool visible;
  };
  // A box counts as visible when any part is inside, as the one across the far plane shows. At
  // distance 10 the view reaches about 5.77 * 540 / 960 = 3.25 sideways, so the box at x = 30 is
  // well outside. The last box sits on the view axis and fails only because it is nearer than the
  // near plane.
  const Case cases[] = {
      {Bounds({0, 0, 10}, {1, 1, 1}), true},   {Bounds({0, 0, -10}, {1, 1, 1}), false},  // behind
      {Bounds({0, 0, 60}, {1, 1, 1}), false},  {Bounds({0, 0, 50}, {1, 1, 4}), true},    // crosses the far plane
      {Bounds({30, 0, 10}, {1, 1, 1}), false}, {Bounds({0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, c.box), c.visible) << c.box.center.x << "," << c.box.center.z;
}

}  // namespace
