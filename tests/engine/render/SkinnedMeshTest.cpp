// Skinned meshes: bones bend their vertices on the GPU, skeletons are shared, copies get bones of
// their own, and meshes the renderer cannot take are refused.
#include "RenderFixture.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;
using testing_render::GpuTest;

namespace {

// A strip of two quads facing the camera (-z): one on bone 0 ("Hips", at the origin), one on bone
// 1 ("Arm", a joint at y 0.2 above it). Each vertex is weighted wholly to its quad's bone.
struct QuadPart {
  float x0, y0, x1, y1;
  Color32 color;
  int bone;
};

std::shared_ptr<Mesh> StripMesh(const std::vector<QuadPart>& parts, std::vector<std::string> names,
                                std::vector<Matrix4x4> bindPoses) {
  std::vector<Vector3> positions, normals;
  std::vector<Color32> colors;
  std::vector<BoneWeight> weights;
  std::vector<int> indices;
  for (const QuadPart& q : parts) {
    int base = static_cast<int>(positions.size());
    // Bottom left, top left, top right, bottom right: clockwise seen from the front.
    for (Vector3 p : {Vector3(q.x0, q.y0, 0), Vector3(q.x0, q.y1, 0), Vector3(q.x1, q.y1, 0), Vector3(q.x1, q.y0, 0)}) {
      positions.push_back(p);
      normals.push_back({0, 0, -1});
      colors.push_back(q.color);
      BoneWeight w;
      w.bones = {q.bone, 0, 0, 0};
      w.weights = {1, 0, 0, 0};
      weights.push_back(w);
    }
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
  }
  auto mesh = Mesh::Create("Strip");
  mesh->SetVertices(std::move(positions));
  mesh->SetNormals(std::move(normals));
  mesh->SetColors32(std::move(colors));
  mesh->SetTriangles(std::move(indices));
  mesh->SetBoneWeights(std::move(weights));
  mesh->SetBones(std::move(names), std::move(bindPoses));
  return mesh;
}

constexpr Color32 RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255};
const Vector3 ARM_JOINT{0, 0.2f, 0};

// Hips (bone 0) at the origin with a red quad below it; the arm (bone 1) with a green one above.
std::shared_ptr<Mesh> FigureMesh() {
  return StripMesh({{-0.3f, -1.4f, 0.3f, -0.6f, RED, 0}, {-0.2f, 0.3f, 0.2f, 1.3f, GREEN, 1}}, {"Hips", "Arm"},
                   {Matrix4x4::Identity(), Matrix4x4::Translate(-ARM_JOINT)});
}

struct Figure {
  SceneObject* root;
  Transform* hips;
  Transform* arm;
};

Figure MakeFigure() {
  Figure f;
  f.root = SceneObject::Create("Figure");
  f.hips = &SceneObject::Create("Hips")->GetTransform();
  f.hips->SetParent(&f.root->GetTransform(), false);
  f.arm = &SceneObject::Create("Arm")->GetTransform();
  f.arm->SetParent(f.hips, false);
  f.arm->SetLocalPosition(ARM_JOINT);
  return f;
}

SkinnedMeshRenderer* AddSkin(Figure& f, const std::string& name, std::shared_ptr<Mesh> mesh,
                             std::shared_ptr<Material> material) {
  SceneObject* body = SceneObject::Create(name);
  body->GetTransform().SetParent(&f.root->GetTransform(), false);
  auto* r = body->AddComponent<SkinnedMeshRenderer>();
  r->SetSharedMesh(std::move(mesh));
  r->SetRootBone(f.hips);
  r->SetSharedMaterial(std::move(material));
  return r;
}

enum class EShade { Black, Red, Green, Other };
EShade Shade(Color32 p) {
  if (p.r < 24 && p.g < 24 && p.b < 24) return EShade::Black;
  if (p.r > 90 && p.g < 40) return EShade::Red;
  if (p.g > 90 && p.r < 40) return EShade::Green;
  return EShade::Other;
}

class SkinnedGpuTest : public GpuTest {
 protected:
  Camera* OrthoCamera() {
    Camera* c = MakeCamera();
    c->SetOrthographic(true);
    c->SetOrthographicSize(2.0f);
    return c;
  }
  EShade At(const Camera& camera, Vector3 world) { return Shade(ScreenPixel(camera.WorldToScreenPoint(world))); }
};

TEST_F(SkinnedGpuTest, ABoneTurnedAQuarterMovesExactlyItsVerticesLitOrUnlit) {
  Camera* camera = OrthoCamera();
  auto* sun = SceneObject::Create("Sun");
  sun->GetTransform().SetForward({0, 0, 1});
  sun->AddComponent<Light>()->SetShadows(ELightShadows::Soft);  // the skinned shadow caster runs too
  Figure f = MakeFigure();
  auto lit = Material::Create("Standard");
  lit->SetFloat("_Glossiness", 0.0f);
  SkinnedMeshRenderer* r = AddSkin(f, "Body", FigureMesh(), lit);
  LogCapture log;

  for (const char* shader : {"Standard", "Sprites/Default"}) {
    SCOPED_TRACE(shader);
    r->SetSharedMaterial(std::string(shader) == "Standard" ? lit : Unlit(Color::White(), shader));
    f.arm->SetLocalRotation(Quaternion::Identity());
    PlayerLoop::Step(0.016f);
    // In the bind pose the mesh lies where it was modelled.
    EXPECT_EQ(At(*camera, {0, -1.0f, 0}), EShade::Red);
    EXPECT_EQ(At(*camera, {0, 0.8f, 0}), EShade::Green);
    EXPECT_EQ(At(*camera, {0.7f, 0.2f, 0}), EShade::Black);
    EXPECT_EQ(At(*camera, {-0.7f, 0.2f, 0}), EShade::Black);

    // A quarter turn of the arm about z: the green quad swings about its joint, the red one stays.
    f.arm->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    PlayerLoop::Step(0.016f);
    Vector3 swung = f.arm->TransformPoint({0, 0.6f, 0});
    ASSERT_GT(std::fabs(swung.x), 0.5f);
    EXPECT_EQ(At(*camera, {0, -1.0f, 0}), EShade::Red);
    EXPECT_EQ(At(*camera, {0.25f, -0.65f, 0}), EShade::Red);  // a corner of the unturned quad
    EXPECT_EQ(At(*camera, {0, 0.8f, 0}), EShade::Black);
    EXPECT_EQ(At(*camera, swung), EShade::Green);
    EXPECT_EQ(At(*camera, f.arm->TransformPoint({0, 1.0f, 0})), EShade::Green);
    EXPECT_EQ(At(*camera, {-swung.x, swung.y, 0}), EShade::Black);
    // The bounds follow the turned bone.
    EXPECT_TRUE(r->GetBounds().Contains(swung));
    EXPECT_FALSE(r->GetBounds().Contains({0, 1.2f, 0}));
    // One draw for the figure, and one more for its shadow where it casts one (the opaque one).
    const RenderStats& stats = Graphics::LastFrameStats();
    EXPECT_EQ(stats.visibleRenderers, 1);
    EXPECT_EQ(stats.drawCalls, std::string(shader) == "Standard" ? 2 : 1);
  }
  EXPECT_EQ(log.Count(ELogLevel::Error), 0) << log.Lines(ELogLevel::Error).front();
}

TEST_F(SkinnedGpuTest, TwoMeshesOnOneSkeletonBothFollowItsBones) {
  Camera* camera = OrthoCamera();
  Figure f = MakeFigure();
  // The body on the hips only, a sleeve (its own mesh, with its own bone order) on the arm.
  auto body = StripMesh({{-0.3f, -1.4f, 0.3f, -0.6f, RED, 0}}, {"Hips"}, {Matrix4x4::Identity()});
  auto sleeve = StripMesh({{-0.2f, 0.3f, 0.2f, 1.3f, GREEN, 1}}, {"Hips", "Arm"},
                          {Matrix4x4::Identity(), Matrix4x4::Translate(-ARM_JOINT)});
  SkinnedMeshRenderer* a = AddSkin(f, "Body", body, Unlit(Color::White(), "Sprites/Default"));
  SkinnedMeshRenderer* b = AddSkin(f, "Sleeve", sleeve, Unlit(Color::White(), "Sprites/Default"));

  f.hips->SetLocalPosition({0.5f, 0, 0});
  f.arm->SetLocalRotation(Quaternion::Euler(0, 0, -90));
  PlayerLoop::Step(0.016f);
  ASSERT_EQ(a->GetBones().size(), 1u);
  ASSERT_EQ(b->GetBones().size(), 2u);
  EXPECT_EQ(a->GetBones()[0].Get(), f.hips);
  EXPECT_EQ(b->GetBones()[0].Get(), f.hips);
  EXPECT_EQ(b->GetBones()[1].Get(), f.arm);
  EXPECT_EQ(At(*camera, {0.5f, -1.0f, 0}), EShade::Red);  // moved with the hips
  EXPECT_EQ(At(*camera, {0, -1.0f, 0}), EShade::Black);
  EXPECT_EQ(At(*camera, f.arm->TransformPoint({0, 0.6f, 0})), EShade::Green);  // with the hips and the arm
  EXPECT_EQ(At(*camera, {0.5f, 0.8f, 0}), EShade::Black);
  EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, 2);
}

// Headless: the checks need no GPU.
class SkinnedMeshRendererTest : public ::testing::Test {
 protected:
  World _world;
  void SetUp() override { RegisterRenderTypes(); }
};

TEST_F(SkinnedMeshRendererTest, MeshesItCannotTakeAreRefusedWithOneClearError) {
  std::vector<std::string> many;
  std::vector<Matrix4x4> poses;
  for (int i = 0; i <= SkinnedMeshRenderer::MAX_BONES; ++i) {
    many.push_back(i == 0 ? "Hips" : "Bone" + std::to_string(i));
    poses.push_back(Matrix4x4::Identity());
  }
  auto rigid = Mesh::Create("Rigid");
  rigid->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  rigid->SetTriangles({0, 1, 2});
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    const char* error;
  };
  const Case cases[] = {
      {"over the bone limit", StripMesh({{0, 0, 1, 1, RED, 0}}, many, poses), "has 65 bones, more than the 64"},
      {"without bones", rigid, "has no bones and weights"},
      {"a bone the skeleton lacks", StripMesh({{0, 0, 1, 1, RED, 1}}, {"Hips", "Tail"}, {poses[0], poses[0]}),
       "names bone \"Tail\", which is not under \"Hips\""},
      {"a weight past its bones", StripMesh({{0, 0, 1, 1, RED, 2}}, {"Hips", "Arm"}, {poses[0], poses[0]}),
       "weights a vertex to bone 2 of its 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Figure f = MakeFigure();
    LogCapture log;
    SkinnedMeshRenderer* r = AddSkin(f, "Body", c.mesh, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_FALSE(r->HasGeometry());
      std::vector<RenderItem> items;
      r->CollectDraws({}, items);
      EXPECT_TRUE(items.empty());
      EXPECT_TRUE(r->GetSkinMatrices().empty());
    }
    ASSERT_EQ(log.Count(ELogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(ELogLevel::Error, c.error)) << log.Lines(ELogLevel::Error).front();
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "SkinnedMeshRenderer on \"Body\""))
        << log.Lines(ELogLevel::Error).front();
    DestroyImmediate(f.root);
  }

  // A bone destroyed under a renderer that drew: refused from the next frame on, once.
  Figure f = MakeFigure();
  SkinnedMeshRenderer* r = AddSkin(f, "Body", FigureMesh(), nullptr);
  ASSERT_TRUE(r->HasGeometry());
  LogCapture log;
  DestroyImmediate(&f.arm->GetSceneObject());
  for (int frame = 0; frame < 3; ++frame) {
    SkinnedMeshRenderer::NextFrame();
    EXPECT_FALSE(r->HasGeometry());
  }
  EXPECT_EQ(log.Count(ELogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "lost its bone \"Arm\""));
  // Given a mesh again, it finds its bones again: the hips alone do for a mesh on them.
  r->SetSharedMesh(StripMesh({{0, 0, 1, 1, RED, 0}}, {"Hips"}, {Matrix4x4::Identity()}));
  EXPECT_TRUE(r->HasGeometry());
}

TEST_F(SkinnedMeshRendererTest, ACopyOfASkinnedObjectHasBonesOfItsOwn) {
  Figure f = MakeFigure();
  SkinnedMeshRenderer* original = AddSkin(f, "Body", FigureMesh(), nullptr);
  // Bones found before the copy (remapped into the copy) and bones left to be found (found in it).
  for (bool found : {true, false}) {
    SCOPED_TRACE(found ? "bones set" : "bones left out");
    original->SetBones({});
    if (found) {
      ASSERT_TRUE(original->HasGeometry());
    }
    ASSERT_EQ(original->GetBones().size(), found ? 2u : 0u);
    SceneObject* a = Instantiate(*f.root);
    SceneObject* b = Instantiate(*a);
    for (SceneObject* copy : {a, b}) {
      auto* r = copy->GetTransform().Find("Body")->GetSceneObject().GetComponent<SkinnedMeshRenderer>();
      ASSERT_NE(r, nullptr);
      ASSERT_TRUE(r->HasGeometry());
      ASSERT_EQ(r->GetBones().size(), 2u);
      EXPECT_EQ(r->GetBones()[0].Get(), copy->GetTransform().Find("Hips"));
      EXPECT_EQ(r->GetBones()[1].Get(), copy->GetTransform().Find("Hips/Arm"));
      EXPECT_EQ(r->GetRootBone(), copy->GetTransform().Find("Hips"));
    }
    // Moving one copy's bone moves only its own skin.
    a->GetTransform().Find("Hips/Arm")->SetLocalPosition({0, 5, 0});
    SkinnedMeshRenderer::NextFrame();
    auto skinOf = [](SceneObject* o) {
      return o->GetTransform().Find("Body")->GetSceneObject().GetComponent<SkinnedMeshRenderer>()->GetSkinMatrices();
    };
    EXPECT_NEAR(skinOf(a)[1].MultiplyPoint3x4(ARM_JOINT).y, 5.0f, 1e-5f);
    EXPECT_NEAR(skinOf(b)[1].MultiplyPoint3x4(ARM_JOINT).y, 0.2f, 1e-5f);
    EXPECT_NEAR(original->GetSkinMatrices()[1].MultiplyPoint3x4(ARM_JOINT).y, 0.2f, 1e-5f);
    DestroyImmediate(a);
    DestroyImmediate(b);
  }
}

// A copy made ahead of need (a pool's idle copy: made, then put away) has its room for its bones and
// skin from when it was made, so that its first draw, in play, allocates nothing.
TEST_F(SkinnedMeshRendererTest, ACopyMadeAheadDrawsItsFirstFrameWithoutAllocating) {
  Figure f = MakeFigure();
  AddSkin(f, "Body", FigureMesh(), nullptr);
  SceneObject* copy = Instantiate(*f.root);
  copy->SetActive(false);
  copy->SetActive(true);
  auto* r = copy->GetTransform().Find("Body")->GetSceneObject().GetComponent<SkinnedMeshRenderer>();
  SkinnedMeshRenderer::NextFrame();  // a world that has drawn before
  const long long before = AllocationCounter::Count();
  ASSERT_TRUE(r->HasGeometry());
  EXPECT_EQ(AllocationCounter::Count() - before, 0);
  ASSERT_EQ(r->GetBones().size(), 2u);
  EXPECT_EQ(r->GetBones()[1].Get(), copy->GetTransform().Find("Hips/Arm"));
}

}  // namespace
