/*
 * Checks the triangles and bounds that colliders report against the shape physics queries see.
 * Each case builds one collider under the same rotation with its own scale, appends its world
 * triangles to lists already in use, and tests winding, then vertex positions. The bounds test
 * covers uneven scale, rotation and a disabled collider.
 */
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace testing_physics {
namespace {

// The triangles a collider gives the navigation bake: wound outwards, and lying on the very shape
// the physics world uses, under rotation, uneven scale and mirroring.
TEST_F(PhysicsTest, WorldTrianglesAreWoundOutwardsAndLieOnThePhysicsShape) {
  const Quaternion turn = Quaternion::Euler(20, 35, -10);
  struct Case {
    const char* name;
    Vector3 scale;
    std::function<Collider*(SceneObject&)> make;
    std::size_t triangles;
  };
  const Case cases[] = {
      {"box",
       {2, 1, 3},
       [](SceneObject& o) {
         auto* c = o.AddComponent<BoxCollider>();
         c->SetSize({1, 2, 0.5f});
         c->SetCenter({0.5f, 0, 0});
         return c;
       },
       12},
      {"mirrored box", {-2, 1, 1}, [](SceneObject& o) { return o.AddComponent<BoxCollider>(); }, 12},
      {"sphere", {1, 2, 1}, [](SceneObject& o) { return o.AddComponent<SphereCollider>(); }, 80},
      {"capsule x",
       {1.5f, 1, 1},
       [](SceneObject& o) {
         auto* c = o.AddComponent<CapsuleCollider>();
         c->SetDirection(0);
         c->SetHeight(3);
         return c;
       },
       96},
      {"capsule z",
       {1, 1, 1},
       [](SceneObject& o) {
         auto* c = o.AddComponent<CapsuleCollider>();
         c->SetDirection(2);
         c->SetCenter({0, 1, 0});
         return c;
       },
       96},
      {"tetrahedron",
       {1, 2, -1},
       [](SceneObject& o) {
         auto* c = o.AddComponent<MeshCollider>();
         // Wound outwards before scaling, so the mirrored z axis is what puts the order to the
         // test.
         c->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
         return c;
       },
       4},
  };
  for (const Case& c : cases) {
    SceneObject* o = Object(c.name, {3, 1, -2});
    o->GetTransform().SetRotation(turn);
    o->GetTransform().SetLocalScale(c.scale);
    Collider* collider = c.make(*o);

    std::vector<Vector3> vertices{{9, 9, 9}};  // appending keeps what is there
    std::vector<int> indices{0, 0, 0};
    collider->AppendWorldTriangles(vertices, indices);
    // Three indices were there beforehand, so a box ends with 3 + 36 = 39.
    ASSERT_EQ(indices.size(), 3 + 3 * c.triangles) << c.name;
    Vector3 middle;
    // Starts at 1 to leave out the seeded vertex. The shapes are convex, so the mean of their
    // vertices lies inside and can serve as the reference for outwards.
    for (std::size_t i = 1; i < vertices.size(); ++i) middle += vertices[i];
    middle /= static_cast<float>(vertices.size() - 1);

    for (std::size_t t = 3; t < indices.size(); t += 3) {
      // New indices must be offset past the existing vertex; a 0 would point at the seed.
      ASSERT_GE(indices[t], 1) << c.name;
      const Vector3 a = vertices[static_cast<std::size_t>(indices[t])];
      const Vector3 b = vertices[static_cast<std::size_t>(indices[t + 1])];
      const Vector3 d = vertices[static_cast<std::size_t>(indices[t + 2])];
      const Vector3 outward = Vector3::Cross(b - a, d - a);
      EXPECT_GT(Vector3::Dot(outward, (a + b + d) / 3.0f - middle), 0.0f) << c.name << " triangle " << t / 3;
    }
    for (std::size_t i = 1; i < vertices.size(); ++i) {
      const Vector3 v = vertices[i];
      EXPECT_TRUE(Physics::CheckSphere(v, 0.05f)) << c.name << " vertex " << i << " is on the shape";
      // A quarter farther from the middle must be off the shape, which catches triangles lying
      // inside a larger physics shape.
      EXPECT_FALSE(Physics::CheckSphere(middle + (v - middle) * 1.25f, 0.01f)) << c.name << " vertex " << i;
    }
    // The next case uses the same position, so a leftover collider would answer its sphere checks.
    DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, BoundsCoverTheShapeAndAreEmptyWhileTheColliderIsOff) {
  SphereCollider* ball = Sphere("Ball", {1, 2, 3}, 0.5f);
  ball->GetTransform().SetLocalScale({1, 4, 1});
  EXPECT_EQ(ball->GetBounds().center, Vector3(1, 2, 3));
  // A sphere stays round under uneven scale and takes the largest axis: radius 0.5 times 4 is 2,
  // so 4 across on each axis.
  EXPECT_TRUE(Approximately(ball->GetBounds().Size(), {4, 4, 4}));
  BoxCollider* box = Box("Box", {0, 0, 0}, {2, 2, 2});
  box->GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));
  // Turned 45 degrees, the 2 x 2 section spans its diagonal, about 2.83.
  EXPECT_NEAR(box->GetBounds().Size().x, 2.0f * std::sqrt(2.0f), 1e-4f);
  box->SetEnabled(false);
  EXPECT_EQ(box->GetBounds().Size(), Vector3());
}

}  // namespace
}  // namespace testing_physics
