/*
 * Checks a material's blend set-up and the random picking of world points through a camera. The
 * material test needs no scene. The viewport tests share a fixture with a camera looking down at a
 * wide ground box, and step the loop once before they run. A point pick is checked by replaying
 * the same random seed, a ray pick by which layers and tags let the ground count as a hit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "framework/general/Helper.h"
#include "framework/general/HelperRandom.h"

using namespace engine;
using framework::Helper;
using framework::HelperRandom;

TEST(HelperMaterial, StandardModesFollowTheTableAndOtherModesChangeNothing) {
  struct Case {
    int mode;
    const char* renderType;
    int src, dst, zwrite;
    bool test, blend, premultiply;
    int queue;
  } cases[] = {{1, "Cutout", 1, 0, 1, true, false, false, 2450},
               {2, "Fade", 5, 10, 0, false, true, false, 3000},
               {3, "Transparent", 1, 10, 0, false, false, true, 3000}};
  for (const Case& c : cases) {
    auto m = Material::Create("Standard");
    Helper::ChangeStandardShaderMode(*m, c.mode);
    EXPECT_EQ(m->GetTag("RenderType", false), c.renderType);
    EXPECT_FLOAT_EQ(m->GetFloat("_Mode"), static_cast<float>(c.mode));
    EXPECT_EQ(m->GetInt("_SrcBlend"), c.src);
    EXPECT_EQ(m->GetInt("_DstBlend"), c.dst);
    EXPECT_EQ(m->GetInt("_ZWrite"), c.zwrite);
    EXPECT_EQ(m->IsKeywordEnabled("_ALPHATEST_ON"), c.test);
    EXPECT_EQ(m->IsKeywordEnabled("_ALPHABLEND_ON"), c.blend);
    EXPECT_EQ(m->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"), c.premultiply);
    EXPECT_EQ(m->GetRenderQueue(), c.queue);
    // Going back to mode 0 on the same material shows that a switch also clears what the earlier
    // mode enabled.
    Helper::ChangeStandardShaderMode(*m, 0);
    EXPECT_EQ(m->GetTag("RenderType", false), "Opaque");
    EXPECT_FALSE(m->IsKeywordEnabled("_ALPHABLEND_ON"));
  }
  auto m = Material::Create("Standard");
  Helper::ChangeStandardShaderMode(*m, 2);
  Helper::ChangeStandardShaderMode(*m, 7);
  EXPECT_EQ(m->GetTag("RenderType", false), "Fade");
}

namespace {
class ViewportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::CreateScene("Test");
    auto* eye = SceneObject::Create("Eye");
    eye->GetTransform().SetPosition({0, 5, -10});
    eye->GetTransform().LookAt({0, 0, 0});
    camera = eye->AddComponent<Camera>();
    camera->SetFarClipPlane(100.0f);
    ground = SceneObject::Create("Ground");
    ground->SetLayer(8);
    ground->SetTag("Respawn");
    ground->GetTransform().SetLocalScale({200, 1, 200});
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0, the height the ray
    // test expects.
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>();
    PlayerLoop::Step(0.02f);
  }
  World _world;
  Camera* camera = nullptr;
  SceneObject* ground = nullptr;
};
}  // namespace

TEST_F(ViewportTest, PointsAtADistanceLieInTheViewAndDrawXThenYThenDistance) {
  Random::InitState(11);
  Vector3 p = HelperRandom::ViewPortToWorld(*camera, {0.25f, 0.25f, 0.5f, 0.5f}, 3.0f, 6.0f);
  // Seeding again replays the same numbers. Separate declarators are evaluated left to right, so
  // x, y and distance are drawn in that order; the rectangle gives 0.25 to 0.25 + 0.5 = 0.75 on
  // both axes.
  Random::InitState(11);
  float x = Random::Range(0.25f, 0.75f), y = Random::Range(0.25f, 0.75f), d = Random::Range(3.0f, 6.0f);
  EXPECT_TRUE(Approximately(p, camera->ViewportToWorldPoint({x, y, d}), 1e-4f));
}

TEST_F(ViewportTest, RaysFindTheGroundOnTheMaskAndTagsFilterHits) {
  Vector3 result{42, 42, 42};
  // The lower half of the view looks at the ground.
  ASSERT_TRUE(HelperRandom::ViewPortToWorld(*camera, {0, 0, 1, 0.3f}, result, 1 << 8));
  EXPECT_NEAR(result.y, 0.0f, 1e-3f);
  Vector3 kept{1, 2, 3};
  // The ground is on layer 8, so a mask with bit 9 alone misses it, and a miss must leave the
  // caller's vector as it was.
  EXPECT_FALSE(HelperRandom::ViewPortToWorld(*camera, {0, 0, 1, 0.3f}, kept, 1 << 9));
  EXPECT_EQ(kept, Vector3(1, 2, 3));
  EXPECT_FALSE(HelperRandom::ViewPortToWorld(*camera, {0, 0, 1, 0.3f}, kept, -1, 0));
  EXPECT_FALSE(HelperRandom::ViewPortToWorld(*camera, {0, 0, 1, 0.3f}, kept, -1, std::string_view("Player")));
  EXPECT_TRUE(HelperRandom::ViewPortToWorld(*camera, {0, 0, 1, 0.3f}, kept, -1, std::string_view("Respawn")));
  // One matching tag in the list is enough.
  std::vector<std::string> tags{"Finish", "Respawn"};
  EXPECT_TRUE(HelperRandom::ViewPortToWorld(*camera, {0, 0, 1, 0.3f}, kept, -1, std::span<const std::string>(tags)));
}
