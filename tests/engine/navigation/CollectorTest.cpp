#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/navigation/NavMeshGeometryCollector.h"
#include "engine/navigation/NavMeshModifierVolume.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "tests/engine/navigation/NavFixture.h"

namespace testing_nav {
namespace {

using engine::BoxCollider;
using engine::NavMesh;
using engine::NavMeshGeometryCollector;
using engine::SceneObject;

class CollectorTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    ASSERT_TRUE(engine::ProjectSettings::Load());
    environment = engine::Layers::NameToLayer("Environment");
    ASSERT_GE(environment, 0);
  }
  // A box collider of `size` standing on the ground (its base at y = 0) at (x, z).
  BoxCollider* AddBox(const char* name, float x, float z, Vector3 size, int layer) {
    auto* o = SceneObject::Create(name, *scene);
    o->SetLayer(layer);
    o->GetTransform().SetPosition({x, size.y * 0.5f, z});
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  bool Walkable(float x, float z, float y = 0.0f) { return NavMesh::SamplePosition({x, y, z}, 0.05f).has_value(); }
  int environment = -1;
};

TEST_F(CollectorTest, EnvironmentCollidersAreTheGroundAndMarkedOnesCarve) {
  auto* ground = AddBox("Ground", 0, 0, {12, 0.5f, 12}, environment);
  ground->GetTransform().SetPosition({0, -0.25f, 0});
  AddBox("Step", -3, -3, {1.6f, 0.3f, 1.6f}, environment);  // low enough to walk onto ...
  BoxCollider* crate = AddBox("Crate", 3, -3, {1.6f, 0.3f, 1.6f}, environment);
  auto* obstacle = crate->GetSceneObject().AddComponent<engine::NavMeshObstacle>();
  obstacle->SetSize({1.6f, 0.3f, 1.6f});  // ... unless an obstacle says otherwise
  AddBox("Person", 3, 3, {1.6f, 1.8f, 1.6f}, engine::Layers::NameToLayer("People"));
  AddBox("Disabled", -3, 3, {1.6f, 1.8f, 1.6f}, environment)->SetEnabled(false);
  AddBox("Trigger", 0, 3, {1.6f, 1.8f, 1.6f}, environment)->SetIsTrigger(true);
  AddBox("Hidden", 0, -3, {1.6f, 1.8f, 1.6f}, environment)->GetSceneObject().SetActive(false);
  auto* pool = SceneObject::Create("Pool", *scene);
  pool->GetTransform().SetPosition({0, 0, 0});
  pool->AddComponent<engine::NavMeshModifierVolume>()->SetSize({1.2f, 1, 1.2f});

  auto sources = NavMeshGeometryCollector::Collect(scene);
  ASSERT_EQ(sources.size(), 5u);  // ground, step, crate; the crate's obstacle; the pool's volume
  auto data = NavMeshGeometryCollector::Bake(scene);
  ASSERT_TRUE(data.has_value());
  NavMesh::AddNavMeshData(*data);

  auto step = NavMesh::SamplePosition({-3, 0.3f, -3}, 0.2f);  // on the step
  ASSERT_TRUE(step.has_value());
  EXPECT_NEAR(step->position.y, 0.3f, 0.1f) << "heights are within a cell";
  EXPECT_FALSE(NavMesh::SamplePosition({3, 0.3f, -3}, 1.0f).has_value());  // the crate is a hole, radius included
  EXPECT_TRUE(Walkable(3, 3));                                             // through the person
  EXPECT_TRUE(Walkable(-3, 3));  // a disabled collider, a trigger and an inactive object are not collected
  EXPECT_TRUE(Walkable(0, 3));
  EXPECT_TRUE(Walkable(0, -3));
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 0.8f).has_value());  // the volume's default area is not walkable
  EXPECT_TRUE(Walkable(4.5f, 0));
}

TEST_F(CollectorTest, ASurfaceGivesTheBakeSettings) {
  AddBox("Ground", 0, 0, {10, 0.5f, 10}, environment)->GetTransform().SetPosition({0, -0.25f, 0});
  auto* crate = SceneObject::Create("Crate", *scene);
  crate->AddComponent<engine::NavMeshObstacle>()->SetSize({2, 2, 2});
  EXPECT_EQ(NavMeshGeometryCollector::FindSettings(scene).agentRadius, 0.5f);

  auto* surface = SceneObject::Create("Surface", *scene)->AddComponent<engine::NavMeshSurface>();
  engine::NavMeshBuildSettings thin;
  thin.agentRadius = 0.2f;
  surface->SetSettings(thin);
  auto data = NavMeshGeometryCollector::Bake(scene);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->AgentRadius(), 0.2f);
  NavMesh::AddNavMeshData(*data);
  EXPECT_TRUE(Walkable(1.35f, 0));  // 0.35 from the crate: outside a 0.2 radius, inside a 0.5 one
}

TEST_F(CollectorTest, WithoutTheEnvironmentLayerNoColliderIsCollected) {
  engine::Layers::SetLayerName(engine::Layers::NameToLayer("Environment"), "");
  AddBox("Ground", 0, 0, {10, 0.5f, 10}, 8);
  engine::LogCapture log;
  EXPECT_TRUE(NavMeshGeometryCollector::Collect(scene).empty());
  EXPECT_TRUE(log.Contains(engine::ELogLevel::Error, "Environment"));
}

TEST_F(CollectorTest, DeepTreesAreWalkedAndSourcesAreNamedAfterTheirObjects) {
  // Far deeper than any scene file may nest: the walk keeps no stack frame per level.
  constexpr int DEPTH = 400000;
  SceneObject* chain = SceneObject::Create("Chain", *scene);
  std::vector<SceneObject*> links{chain};
  for (int i = 1; i < DEPTH; ++i) links.push_back(SceneObject::Create("Link", &links.back()->GetTransform()));
  auto* yard = SceneObject::Create("Yard", *scene);
  BoxCollider* ground = AddBox("Ground", 0, 0, {10, 0.5f, 10}, environment);
  ground->GetTransform().SetParent(&yard->GetTransform());

  auto sources = NavMeshGeometryCollector::Collect(scene);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].name, "\"Yard/Ground\" (BoxCollider)");
  yard->GetTransform().SetPosition({1e30f, 0, 0});
  engine::LogCapture log;
  EXPECT_FALSE(NavMeshGeometryCollector::Bake(scene).has_value());
  EXPECT_TRUE(log.Contains(engine::ELogLevel::Error, "\"Yard/Ground\" (BoxCollider) is unusable: a vertex at"));

  // Taken down from the leaf up, so that no destructor recurses through the whole chain.
  for (auto it = links.rbegin(); it != links.rend(); ++it) engine::DestroyImmediate(*it);
}

}  // namespace
}  // namespace testing_nav
