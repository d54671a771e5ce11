// Static batching, the order of draws by state, and what the null device counts.
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Lifecycle.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/ScreenPosition.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/StaticBatching.h"
#include "engine/ui/Text.h"

using namespace engine;
using testing_render::GpuTest;

namespace {

// A little arena under a sun with shadows: a static ground and three static crates of one look in
// three colours, a static glossy crate (a look of its own) and a crate that is not static.
struct Arena {
  MeshRenderer* ground = nullptr;
  std::vector<MeshRenderer*> crates;
  MeshRenderer* glossy = nullptr;
  MeshRenderer* loose = nullptr;
};

MeshRenderer* Shape(EPrimitiveType type, Color color, Vector3 position, Vector3 scale, bool isStatic,
                    float glossiness = 0.5f) {
  auto* o = SceneObject::Create(std::string(PrimitiveMeshes::Name(type)));
  o->SetStatic(isStatic);
  o->GetTransform().SetPosition(position);
  o->GetTransform().SetLocalScale(scale);
  o->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMeshes::Shared(type));
  auto* r = o->AddComponent<MeshRenderer>();
  auto m = Material::Create("Standard");
  m->SetColor(color);
  m->SetFloat("_Glossiness", glossiness);
  r->SetSharedMaterial(m);
  return r;
}

Arena MakeArena() {
  auto* sun = SceneObject::Create("Sun");
  sun->GetTransform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->SetShadows(ELightShadows::Soft);
  Arena a;
  a.ground = Shape(EPrimitiveType::Cube, Color(0.84f, 0.7f, 0.5f), {0, -0.25f, 0}, {8, 0.5f, 8}, true);
  // A crate turned and mirrored: its faces must still wind the right way in world space.
  a.crates = {Shape(EPrimitiveType::Cube, Color(0.69f, 0.48f, 0.27f), {-1.5f, 0.5f, 0}, {1, 1, 1}, true),
              Shape(EPrimitiveType::Cube, Color(0.3f, 0.5f, 0.2f), {0, 0.5f, 1}, {-1, 1, 1}, true),
              Shape(EPrimitiveType::Sphere, Color(0.5f, 0.5f, 0.6f), {1.5f, 0.5f, 0}, {1, 1, 1}, true)};
  a.crates[1]->GetTransform().SetEulerAngles({0, 30, 0});
  a.glossy = Shape(EPrimitiveType::Cube, Color(0.9f, 0.2f, 0.2f), {0, 0.5f, -1.5f}, {0.8f, 0.8f, 0.8f}, true, 0.9f);
  a.loose = Shape(EPrimitiveType::Capsule, Color(0.2f, 0.3f, 0.9f), {-2, 1, -2}, {0.5f, 0.5f, 0.5f}, false);
  return a;
}

void LookAtArena(Camera& camera) {
  camera.GetTransform().SetPosition({0, 4, -6});
  camera.GetTransform().LookAt({0, 0, 0.5f});
}

std::vector<Color32> Frame() {
  PlayerLoop::Step(0.016f);
  std::vector<Color32> pixels(static_cast<std::size_t>(testing_render::SCREEN_W * testing_render::SCREEN_H));
  Graphics::Device().SetRenderTarget(0);
  Graphics::Device().ReadPixels(0, 0, testing_render::SCREEN_W, testing_render::SCREEN_H, pixels.data());
  return pixels;
}

// Pixels that differ by more than `tolerance` in a channel (a colour in a vertex is 8 bits where a
// material's is a float: 1 level either way).
int Differing(const std::vector<Color32>& a, const std::vector<Color32>& b, int tolerance = 1) {
  int count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto off = [&](int x, int y) { return x - y > tolerance || y - x > tolerance; };
    count += off(a[i].r, b[i].r) || off(a[i].g, b[i].g) || off(a[i].b, b[i].b) ? 1 : 0;
  }
  return count;
}

const StaticBatch* BatchOf(const Renderer& r) {
  for (const auto& b : StaticBatching::Batches())
    if (b->Contains(r)) return b.get();
  return nullptr;
}

TEST_F(GpuTest, StaticBatchesDrawTheSamePictureInFewerDraws) {
  StaticBatching::SetEnabled(false);
  Camera* camera = MakeCamera({}, Color::Black());
  LookAtArena(*camera);
  Arena arena = MakeArena();
  const std::vector<Color32> alone = Frame();
  const RenderStats before = Graphics::LastFrameStats();

  StaticBatching::SetEnabled(true);
  EXPECT_EQ(StaticBatching::Combine(*scene), 1);
  ASSERT_EQ(StaticBatching::Batches().size(), 1u);
  const StaticBatch& batch = *StaticBatching::Batches().front();
  EXPECT_EQ(batch.MemberCount(), 4) << "the ground and the three crates; the glossy one and the loose one draw alone";
  EXPECT_FALSE(arena.glossy->InStaticBatch());
  EXPECT_FALSE(arena.loose->InStaticBatch());
  const std::vector<Color32> merged = Frame();
  const RenderStats after = Graphics::LastFrameStats();
  EXPECT_EQ(Differing(alone, merged), 0);
  EXPECT_EQ(before.drawCalls - after.drawCalls, 6) << "three draws fewer in the camera, three in the shadow map";
  EXPECT_EQ(before.triangles, after.triangles);
  EXPECT_TRUE(arena.crates[0]->IsVisible()) << "a member reads as seen when its batch is drawn";
}

// A member that moves, is disabled, changes its material or is destroyed leaves its batch and
// draws itself; the picture is what the scene shows without batches.
TEST_F(GpuTest, AStaticObjectThatChangesLeavesItsBatchAndDrawsWhereItIs) {
  Camera* camera = MakeCamera({}, Color::Black());
  LookAtArena(*camera);
  Arena arena = MakeArena();
  Frame();  // the scene is combined on its first frame
  ASSERT_EQ(StaticBatching::Batches().size(), 1u);

  arena.crates[0]->GetTransform().SetPosition({-2.5f, 0.5f, 1.5f});
  const std::vector<Color32> moved = Frame();
  EXPECT_FALSE(arena.crates[0]->InStaticBatch());
  ASSERT_NE(BatchOf(*arena.ground), nullptr);
  EXPECT_EQ(BatchOf(*arena.ground)->MemberCount(), 3);

  // Disabled and enabled again, the others leave too: the same picture, nothing batched.
  for (MeshRenderer* r : {arena.ground, arena.crates[1], arena.crates[2]}) {
    r->SetEnabled(false);
    r->SetEnabled(true);
  }
  EXPECT_TRUE(StaticBatching::Batches().empty() || StaticBatching::Batches().front()->MemberCount() == 0);
  EXPECT_EQ(Differing(moved, Frame()), 0);
  EXPECT_TRUE(StaticBatching::Batches().empty());
  EXPECT_FALSE(arena.crates[2]->InStaticBatch());

  // Combined again; a member whose material changes leaves and shows the change.
  ASSERT_EQ(StaticBatching::Combine(*scene), 1);
  EXPECT_EQ(StaticBatching::Batches().front()->MemberCount(), 4);
  const std::vector<Color32> green = Frame();
  arena.crates[1]->GetSharedMaterial()->SetColor(Color::White());
  const std::vector<Color32> white = Frame();
  EXPECT_FALSE(arena.crates[1]->InStaticBatch());
  EXPECT_GT(Differing(green, white, 20), 20);

  // Destroyed members leave at once; a batch left with one member gives it back.
  DestroyImmediate(&arena.crates[0]->GetSceneObject());
  DestroyImmediate(&arena.crates[2]->GetSceneObject());
  ASSERT_EQ(StaticBatching::Batches().size(), 1u);
  EXPECT_EQ(StaticBatching::Batches().front()->MemberCount(), 1);
  Frame();
  EXPECT_TRUE(StaticBatching::Batches().empty());
  EXPECT_FALSE(arena.ground->InStaticBatch());
}

// Draws as the pipeline orders them: opaque ones grouped by program, material and mesh (front to
// back within a group), or all front to back; transparent ones back to front either way.
TEST(DrawOrder, OpaqueDrawsGroupByStateAndTransparentOnesGoBackToFront) {
  World world;
  RegisterRenderTypes();
  auto lit = Material::Create("Standard");
  auto unlit = Material::Create("Unlit/Color");
  auto other = Material::Create("Standard");
  auto glass = Material::Create("Transparent/Diffuse");
  const auto& cube = PrimitiveMeshes::Shared(EPrimitiveType::Cube);
  const auto& sphere = PrimitiveMeshes::Shared(EPrimitiveType::Sphere);
  struct Case {
    const Material* material;
    const Mesh* mesh;
    float z;
  };
  const std::vector<Case> cases = {
      {lit.get(), cube.get(), 5},   {unlit.get(), cube.get(), 1}, {glass.get(), cube.get(), 2},
      {lit.get(), sphere.get(), 2}, {other.get(), cube.get(), 3}, {lit.get(), cube.get(), 4},
      {unlit.get(), cube.get(), 6}, {glass.get(), cube.get(), 7}, {lit.get(), cube.get(), 4},
  };
  RenderView view;  // at the origin looking along +z
  view.forward = {0, 0, 1};
  auto order = [&](EOpaqueOrder mode) {
    std::vector<RenderItem> items;
    for (const Case& c : cases) {
      RenderItem item;
      item.material = c.material;
      item.mesh = c.mesh;
      item.center = {0, 0, c.z};
      items.push_back(item);
    }
    RenderPipeline::SortItems(items, view, mode);
    std::vector<int> sequence;
    for (const RenderItem& item : items) sequence.push_back(item.sequence);
    return sequence;
  };
  // Front to back: depths 1, 2, 3, 4, 4 (collection order), 5, 6; then the glass 7, 2.
  EXPECT_EQ(order(EOpaqueOrder::FrontToBack), (std::vector<int>{1, 3, 4, 5, 8, 0, 6, 7, 2}));
  // By state: the lit program's two materials (each a group, its cube before its sphere when the
  // cube is older, each front to back), then the unlit one; the glass as before.
  std::vector<int> byState = order(EOpaqueOrder::ByState);
  const bool cubeFirst = cube->InstanceId() < sphere->InstanceId();
  const std::vector<int> litGroup = cubeFirst ? std::vector<int>{5, 8, 0, 3} : std::vector<int>{3, 5, 8, 0};
  std::vector<int> expected;
  if (lit->InstanceId() < other->InstanceId()) {
    expected = litGroup;
    expected.push_back(4);
  } else {
    expected = {4};
    expected.insert(expected.end(), litGroup.begin(), litGroup.end());
  }
  for (int i : {1, 6, 7, 2}) expected.push_back(i);
  EXPECT_EQ(byState, expected);
}

// Shadow casters: rigid ones before skinned ones (two programs), by mesh within each, in collection
// order within a mesh.
TEST(DrawOrder, ShadowCastersGroupByProgramAndMesh) {
  World world;
  RegisterRenderTypes();
  const Mesh* cube = PrimitiveMeshes::Shared(EPrimitiveType::Cube).get();
  const Mesh* sphere = PrimitiveMeshes::Shared(EPrimitiveType::Sphere).get();
  if (cube->InstanceId() > sphere->InstanceId()) std::swap(cube, sphere);
  const Matrix4x4 bone = Matrix4x4::Identity();
  struct Case {
    const Mesh* mesh;
    bool skinned;
  };
  const std::vector<Case> cases = {{sphere, true},  {sphere, false}, {cube, true}, {cube, false},
                                   {sphere, false}, {cube, true},    {cube, false}};
  std::vector<RenderItem> casters;
  for (const Case& c : cases) {
    RenderItem item;
    item.mesh = c.mesh;
    if (c.skinned) item.bones = std::span<const Matrix4x4>(&bone, 1);
    casters.push_back(item);
  }
  RenderPipeline::SortCasters(casters);
  std::vector<int> order;
  for (const RenderItem& item : casters) order.push_back(item.sequence);
  EXPECT_EQ(order, (std::vector<int>{3, 6, 1, 4, 2, 5, 0}));
}

// The null device is given the same commands as the OpenGL ES one and counts them alike, so
// headless runs measure the frame: draw calls (shadows, lines and labels included), shadow caster
// draws, program changes and triangles.
TEST_F(GpuTest, TheNullDeviceCountsWhatTheGpuDeviceDraws) {
  Camera* camera = MakeCamera({}, Color::Black());
  LookAtArena(*camera);
  MakeArena();
  MakeShape(EPrimitiveType::Cube, Unlit(Color::Green()), {2, 0.5f, -1});
  auto* line = SceneObject::Create("Aim")->AddComponent<LineRenderer>();
  line->SetPositions({{-1, 1, 0}, {1, 1, 0}});
  auto* label = SceneObject::Create("Label");
  label->AddComponent<Text>()->SetText("DRAW");
  label->AddComponent<ScreenPosition>()->SetAnchor({0.5f, 0.8f});
  // A skinned quad on one bone: the skinned variants are programs of their own, in the shadow
  // map too.
  auto skin = Mesh::Create("Skin");
  skin->SetVertices({{-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  skin->SetNormals(std::vector<Vector3>(4, Vector3(0, 0, -1)));
  skin->SetTriangles({0, 1, 2, 0, 2, 3});
  BoneWeight whole;
  whole.bones = {0, 0, 0, 0};
  whole.weights = {1, 0, 0, 0};
  skin->SetBoneWeights(std::vector<BoneWeight>(4, whole));
  skin->SetBones({"Bone"}, {Matrix4x4::Identity()});
  auto* figure = SceneObject::Create("Figure");
  SceneObject::Create("Bone", &figure->GetTransform())->GetTransform().SetLocalPosition({-1, 1, -1});
  auto* skinned = SceneObject::Create("Body", &figure->GetTransform())->AddComponent<SkinnedMeshRenderer>();
  skinned->SetSharedMesh(skin);
  skinned->SetRootBone(&figure->GetTransform());
  skinned->SetSharedMaterial(Material::Create("Standard"));

  Frame();
  const RenderStats gpu = Graphics::LastFrameStats();
  GraphicsSettings headless;
  headless.mode = EGraphicsMode::Null;
  ASSERT_TRUE(Graphics::Start(headless));
  Screen::SetSize(testing_render::SCREEN_W, testing_render::SCREEN_H);
  PlayerLoop::Step(0.016f);
  const RenderStats null = Graphics::LastFrameStats();
  EXPECT_GT(gpu.shadowCasterDraws, 0);
  EXPECT_GT(gpu.programChanges, 3);
  EXPECT_EQ(null.drawCalls, gpu.drawCalls);
  EXPECT_EQ(null.shadowCasterDraws, gpu.shadowCasterDraws);
  EXPECT_EQ(null.programChanges, gpu.programChanges);
  EXPECT_EQ(null.triangles, gpu.triangles);
  EXPECT_EQ(null.visibleRenderers, gpu.visibleRenderers);
}

}  // namespace
