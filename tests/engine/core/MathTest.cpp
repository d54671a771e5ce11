/*
 * Checks the math types against results that can be worked out by hand: rotations, matrices,
 * scalar helpers, and rays against planes and boxes. The rotation tests fix the conventions other
 * code relies on, such as the order of Euler angles and which way a positive angle turns. Most
 * vector and rotation results are compared with a tolerance because they pass through trigonometry
 * or roots.
 */
#include <gtest/gtest.h>

#include "engine/core/Bounds.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Plane.h"
#include "engine/core/Quaternion.h"

using namespace engine;

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // 90 about y turns forward into right; z first then x then y.
  EXPECT_TRUE(Approximately(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right()));
  Quaternion q = Quaternion::Euler(30, 40, 50);
  // In a quaternion product the rightmost factor acts first, so this reads z, then x, then y.
  Quaternion manual = Quaternion::AngleAxis(40, Vector3::Up()) * Quaternion::AngleAxis(30, Vector3::Right()) *
                      Quaternion::AngleAxis(50, Vector3::Forward());
  EXPECT_TRUE(Approximately(q, manual));
  // Positive x tilts forward downwards.
  EXPECT_TRUE(Approximately(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down()));
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{10, 20, 30}, {350, 10, 5}, {45, 270, 180}, {0, 0, 0}, {80, 190, 300}};
  for (Vector3 e : cases) {
    Vector3 back = Quaternion::Euler(e).EulerAngles();
    // The rotations are compared and not the angles, because different angle triples can describe
    // the same rotation.
    EXPECT_TRUE(Approximately(Quaternion::Euler(back), Quaternion::Euler(e))) << e.x << " " << e.y << " " << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  EXPECT_TRUE(Approximately(Quaternion::Euler(10, 20, 30).EulerAngles(), Vector3(10, 20, 30), 1e-3f));
}

TEST(Quaternion, LookRotationFromToAngleSlerpRotateTowards) {
  Vector3 dir = Vector3(1, 0.5f, -2).Normalized();
  EXPECT_TRUE(Approximately(Quaternion::LookRotation(dir) * Vector3::Forward(), dir));
  // The right axis has no vertical part, so looking along a direction adds no roll.
  EXPECT_NEAR(Vector3::Dot(Quaternion::LookRotation(dir) * Vector3::Right(), Vector3::Up()), 0.0f, 1e-5f);
  // Looking straight up is the special case where forward is parallel to the usual up direction,
  // which then cannot fix the roll. The forward axis must still come out right.
  EXPECT_TRUE(Approximately(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up()));
  EXPECT_TRUE(Approximately(Quaternion::FromToRotation(Vector3::Right(), dir) * Vector3::Right(), dir));
  // Opposite directions have a zero cross product and so give no rotation axis; one has to be
  // chosen for the half turn.
  EXPECT_TRUE(
      Approximately(Quaternion::FromToRotation(Vector3::Right(), Vector3::Left()) * Vector3::Right(), Vector3::Left()));

  Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 100, 0);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30.0f, 1e-3f);
  // The limit of 500 degrees exceeds the 90 between a and b, so the result must be b itself, with
  // no overshoot.
  EXPECT_EQ(Quaternion::RotateTowards(a, b, 500), b);
  EXPECT_TRUE(Approximately(Quaternion::Inverse(b) * (b * dir), dir));
}

TEST(Matrix4x4, TrsInverseAndTransforms) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // Scale comes first, then rotation, then translation: (0,0,1) becomes (0,0,2), then (2,0,0),
  // then (3,2,3). MultiplyVector below leaves out the last step.
  EXPECT_TRUE(Approximately(m.MultiplyPoint3x4({0, 0, 1}), Vector3(3, 2, 3)));
  EXPECT_TRUE(Approximately(m.MultiplyVector({0, 0, 1}), Vector3(2, 0, 0)));
  Vector3 p{0.3f, -4, 7};
  EXPECT_TRUE(Approximately(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-4f));
  // Rotation and translation do not change volume, so the determinant is the product of the
  // scales, 2 * 2 * 2.
  EXPECT_NEAR(m.Determinant(), 8.0f, 1e-4f);
}

TEST(Mathf, ScalarHelpers) {
  // Halves go to the even neighbour, so 2.5 goes down and 3.5 goes up.
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
  // The signed shorter way round is wanted: from 350 to 10 it crosses zero and is +20, not -340.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
  // The value rises to 3 and turns back, so 4 lies one past the turn and gives 2.
  EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(Geometry, RayPlaneAndBounds) {
  Plane ground(Vector3::Up(), Vector3::Zero());
  float enter = 0;
  EXPECT_TRUE(ground.Raycast(Ray({0, 5, 0}, {0, -1, 1}), enter));
  // The distance is measured along the direction at unit length. Falling 5 units at 45 degrees
  // covers 5 * sqrt(2), about 7.07.
  EXPECT_NEAR(enter, 5 * std::sqrt(2.0f), 1e-4f);
  EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {0, 1, 0}), enter));

  Bounds b({0, 0, 0}, {2, 2, 2});
  float d = 0;
  EXPECT_TRUE(b.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}), d));
  // The second argument is the full size, so the box runs from -1 to 1 and the ray from x = -5
  // enters after 4 units.
  EXPECT_FLOAT_EQ(d, 4);
  EXPECT_FALSE(b.IntersectRay(Ray({-5, 3, 0}, {1, 0, 0}), d));
  b.Encapsulate(Vector3(3, 0, 0));
  EXPECT_EQ(b.Max(), Vector3(3, 1, 1));
}
