/*
 * Checks mesh geometry and the components that carry it, without starting a graphics device. The
 * first two tests use meshes alone: primitives are verified triangle by triangle, and a hand-built
 * mesh shows how indices are validated and submeshes laid out. The scene tests load JSON through
 * SceneFile, which turns primitive names and material descriptions into shared resources, then
 * check what Instantiate passes on. Rejected input is expected to log an error and leave the
 * earlier state usable.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"

using namespace engine;

namespace {

TEST(PrimitiveMeshes, ShapesHaveTheirSizesAndEveryFaceFacesOutwards) {
  struct Shape {
    EPrimitiveType type;
    Vector3 size;
  };
  const Shape shapes[] = {{EPrimitiveType::Cube, {1, 1, 1}},    {EPrimitiveType::Sphere, {1, 1, 1}},
                          {EPrimitiveType::Capsule, {1, 2, 1}}, {EPrimitiveType::Cylinder, {1, 2, 1}},
                          {EPrimitiveType::Cone, {1, 1, 1}},    {EPrimitiveType::Plane, {10, 0, 10}},
                          {EPrimitiveType::Quad, {1, 1, 0}}};
  for (const Shape& s : shapes) {
    auto mesh = PrimitiveMeshes::Create(s.type);
    SCOPED_TRACE(PrimitiveMeshes::Name(s.type));
    EXPECT_TRUE(Approximately(mesh->GetBounds().Size(), s.size, 1e-3f));
    EXPECT_TRUE(Approximately(mesh->GetBounds().center, Vector3::Zero(), 1e-3f));
    const auto& v = mesh->GetVertices();
    const auto& n = mesh->GetNormals();
    const auto& t = mesh->GetTriangles();
    ASSERT_EQ(n.size(), v.size());
    ASSERT_EQ(t.size() % 3, 0u);
    // Plane and quad are flat and pass through the origin, so the direction to a triangle's centre
    // lies in the surface and says nothing about its front. They get a fixed direction; zero marks
    // the closed shapes.
    Vector3 outward = s.type == EPrimitiveType::Plane
                          ? Vector3::Up()
                          : (s.type == EPrimitiveType::Quad ? Vector3::Back() : Vector3::Zero());
    for (std::size_t i = 0; i < t.size(); i += 3) {
      Vector3 a = v[static_cast<std::size_t>(t[i])], b = v[static_cast<std::size_t>(t[i + 1])],
              c = v[static_cast<std::size_t>(t[i + 2])];
      // With a = (0, 0, 0), b = (0, 1, 0) and c = (1, 0, 0) the cross product is (0, 0, -1): the
      // front faces a viewer on the -z side.
      Vector3 wound = Vector3::Cross(b - a, c - a).Normalized();  // clockwise seen from the front
      // The closed shapes are convex and centred on the origin, so the direction from the origin
      // to a triangle's centre points out of the shape.
      Vector3 away = outward == Vector3::Zero() ? ((a + b + c) / 3.0f).Normalized() : outward;
      ASSERT_GT(Vector3::Dot(wound, away), 0.0f) << "triangle " << i / 3;
      // Shading is flat: a corner's normal is that of its triangle, so faces at an angle cannot
      // share vertices.
      ASSERT_TRUE(Approximately(n[static_cast<std::size_t>(t[i])], wound, 1e-4f))
          << "flat normal of triangle " << i / 3;
    }
  }
  // Shared hands out one mesh per type, so pointer comparison is enough to recognise a primitive.
  EXPECT_EQ(PrimitiveMeshes::Shared(EPrimitiveType::Cube), PrimitiveMeshes::Shared(EPrimitiveType::Cube));
  EXPECT_EQ(PrimitiveMeshes::FromName("Capsule"), EPrimitiveType::Capsule);
  EXPECT_FALSE(PrimitiveMeshes::FromName("Teapot").has_value());
}

TEST(Mesh, BuiltFromCodeWithBoundsNormalsAndCheckedIndices) {
  auto mesh = Mesh::Create("Ramp");
  mesh->SetVertices({{0, 0, 0}, {0, 1, 1}, {1, 1, 1}, {1, 0, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  mesh->SetColors({Color::Red(), Color::Red(), Color::Red(), Color::Red()});
  EXPECT_TRUE(Approximately(mesh->GetBounds().Min(), Vector3(0, 0, 0)));
  EXPECT_TRUE(Approximately(mesh->GetBounds().Max(), Vector3(1, 1, 1)));
  // For the first triangle, (0, 1, 1) x (1, 1, 1) = (0, 1, -1), the direction expected below once
  // normalised.
  mesh->RecalculateNormals();
  // The ramp faces up and back (towards -z).
  EXPECT_TRUE(Approximately(mesh->GetNormals()[0], Vector3(0, 1, -1).Normalized(), 1e-5f));

  LogCapture log;
  // Index 9 is beyond the four vertices, and the next call's two indices do not make a triangle.
  // Each list is refused whole, not trimmed.
  mesh->SetTriangles({0, 1, 9});
  mesh->SetTriangles({0, 1});
  EXPECT_EQ(log.Count(ELogLevel::Error), 2);
  EXPECT_EQ(mesh->GetTriangles().size(), 6u);  // unchanged

  mesh->SetIndices({0, 1, 1, 2}, EMeshTopology::Lines, 1);
  EXPECT_EQ(mesh->SubMeshCount(), 2);
  // Submeshes share one index list: submesh 0 holds the first 6 indices, so the lines start at 6.
  EXPECT_EQ(mesh->GetSubMeshRange(1).indexStart, 6);
  EXPECT_EQ(mesh->GetSubMeshRange(1).topology, EMeshTopology::Lines);
}

// Gives each test its own World and an empty scene. The world is a member, so it exists before
// SetUp registers types and creates the scene in it.
class RenderSceneTest : public ::testing::Test {
 protected:
  World _world;
  void SetUp() override {
    // Scene files name components by string, so the render types must be registered before a load.
    RegisterRenderTypes();
    scene = &SceneManager::CreateScene("Shapes");
  }
  Scene* scene = nullptr;
};

TEST_F(RenderSceneTest, SceneFilesPlaceShapesWithSharedMaterialsAndCopiesShareResources) {
  auto doc = nlohmann::json::parse(R"({"objects": [
    {"name": "A", "components": [{"type": "MeshFilter", "fields": {"_primitive": "Cube"}},
      {"type": "MeshRenderer", "fields": {"_materials": [{"_shader": "Standard", "_color": "#FF8000", "_glossiness": 0.1}]}}]},
    {"name": "B", "components": [{"type": "MeshFilter", "fields": {"_primitive": "Cube"}},
      {"type": "MeshRenderer", "fields": {"_materials": [{"_shader": "Standard", "_color": "#FF8000", "_glossiness": 0.1}]}}]},
    {"name": "Glass", "components": [{"type": "MeshFilter", "fields": {"_primitive": "Sphere"}},
      {"type": "MeshRenderer", "fields": {"_materials": [{"_color": [1, 1, 1, 0.5], "_mode": 2}]}}]},
    {"name": "Env", "components": [{"type": "RenderSettings", "fields": {"_fog": true, "_fogMode": 2, "_fogDensity": 0.05}}]}
  ]})");
  ASSERT_TRUE(SceneFile::Load(*scene, doc));
  auto* a = SceneObject::Find("A");
  auto* b = SceneObject::Find("B");
  auto* glass = SceneObject::Find("Glass");
  // The name in the file resolves to the shared mesh, not to a new cube.
  EXPECT_EQ(a->GetComponent<MeshFilter>()->GetSharedMesh(), PrimitiveMeshes::Shared(EPrimitiveType::Cube));
  auto material = a->GetComponent<MeshRenderer>()->GetSharedMaterial();
  ASSERT_TRUE(material);
  EXPECT_EQ(material, b->GetComponent<MeshRenderer>()->GetSharedMaterial());  // equal descriptions share
  EXPECT_EQ(Color32::From(material->GetColor()), Color32(255, 128, 0));
  EXPECT_FLOAT_EQ(material->GetFloat("_Glossiness"), 0.1f);
  // This description names no shader, and its _mode of 2 must be applied as a full mode: queue and
  // keyword change, not just the stored number.
  auto fade = glass->GetComponent<MeshRenderer>()->GetSharedMaterial();
  EXPECT_EQ(fade->GetRenderQueue(), 3000);
  EXPECT_TRUE(fade->IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_TRUE(RenderSettings::Current().fog);
  EXPECT_EQ(RenderSettings::Current().fogMode, EFogMode::Exponential);

  // A mesh made in code and a renderer's own material travel with a copy, shared.
  auto ramp = Mesh::Create("Ramp");
  ramp->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  ramp->SetTriangles({0, 1, 2});
  a->GetComponent<MeshFilter>()->SetSharedMesh(ramp);
  // GetMaterial gives this renderer a material of its own, which GetSharedMaterial returns from
  // then on. B keeps the shared one.
  auto own = a->GetComponent<MeshRenderer>()->GetMaterial();
  EXPECT_NE(own, material);
  SceneObject* copy = Instantiate(*a);
  EXPECT_EQ(copy->GetComponent<MeshFilter>()->GetSharedMesh(), ramp);
  EXPECT_EQ(copy->GetComponent<MeshRenderer>()->GetSharedMaterial(), own);

  LogCapture log;
  auto bad = nlohmann::json::parse(
      R"({"objects": [{"name": "X", "components": [{"type": "MeshFilter", "fields": {"_primitive": "Teapot"}}]}]})");
  // An unknown primitive does not fail the load: the object and its MeshFilter are created, only
  // without a mesh.
  ASSERT_TRUE(SceneFile::Load(*scene, bad));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "Teapot"));
  EXPECT_EQ(SceneObject::Find("X")->GetComponent<MeshFilter>()->GetSharedMesh(), nullptr);
}

TEST_F(RenderSceneTest, LineRendererPointsAndBounds) {
  auto* o = SceneObject::Create("Line");
  o->GetTransform().SetPosition({10, 0, 0});
  auto* line = o->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(1, {0, 0, 5});
  EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 5));
  LogCapture log;
  // With two points the valid indices are 0 and 1. SetPosition does not grow the list;
  // SetPositionCount does.
  line->SetPosition(2, {1, 1, 1});
  EXPECT_EQ(log.Count(ELogLevel::Error), 1);
  line->SetUseWorldSpace(false);
  // In local space the object's position is added: (10, 0, 0) + (0, 0, 5). The bounds below must
  // follow that move too.
  EXPECT_EQ(line->WorldPosition(1), Vector3(10, 0, 5));
  Bounds b = line->GetBounds();
  EXPECT_TRUE(b.Contains({10, 0, 0}) && b.Contains({10, 0, 5}));
  line->SetPositionCount(3);  // grows with the last point
  EXPECT_EQ(line->GetPosition(2), Vector3(0, 0, 5));
}

}  // namespace
