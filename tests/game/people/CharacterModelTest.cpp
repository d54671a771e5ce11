// The characters as highnoon-assets wrote them: one skinned mesh on each one's bones (the
// gunslinger's pistol a rigid mesh of its own), bones of each copy's own, bounds that follow the
// animation, and what one character costs the renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

class CharacterModelTest : public ::testing::Test {
 protected:
  World _world;
  void SetUp() override {
    RegisterRenderTypes();
    RegisterAnimationTypes();
    AssetCache::Clear();
    SceneManager::CreateScene("Test");
  }
  // The draws of a frame on the null device.
  static RenderStats Draws() {
    IGraphicsDevice& device = Graphics::Device();
    RenderPipeline::RenderFrame(device);
    return device.Stats();
  }
};

bool Below(const Transform& t, const Transform& root) {
  for (const Transform* p = &t; p; p = p->GetParent())
    if (p == &root) return true;
  return false;
}

TEST_F(CharacterModelTest, EachCharacterIsOneSkinnedMeshOnBonesOfItsOwnThatCostsOneDrawAndOneShadow) {
  SceneObject* eye = SceneObject::Create("Camera");
  eye->GetTransform().SetPosition({0, 1, -4});
  eye->AddComponent<Camera>()->SetClearFlags(ECameraClearFlags::SolidColor);  // no sky to count
  SceneObject* sun = SceneObject::Create("Sun");
  sun->GetTransform().SetForward(Vector3(0.3f, -1, 0.4f).Normalized());
  sun->AddComponent<Light>()->SetShadows(ELightShadows::Soft);
  LogCapture log;
  for (const char* name :
       {"Cowboy", "Bystander_0", "Bystander_1", "Bystander_2", "Bystander_3", "Bandit_0", "Bandit_1", "Bandit_2"}) {
    SCOPED_TRACE(name);
    const bool cowboy = std::string(name) == "Cowboy";
    auto t = Template::Load(name);
    ASSERT_TRUE(t);
    SceneObject* a = t->Instantiate();
    SceneObject* b = t->Instantiate({3, 0, 0}, Quaternion::Identity());
    for (SceneObject* o : {a, b}) {
      std::vector<SkinnedMeshRenderer*> skins;
      std::vector<MeshRenderer*> rigid;
      o->GetComponentsInChildren(skins);
      o->GetComponentsInChildren(rigid);
      ASSERT_EQ(skins.size(), 1u);
      SkinnedMeshRenderer& skin = *skins[0];
      ASSERT_TRUE(skin.HasGeometry());
      EXPECT_LE(skin.GetSharedMesh()->GetBindPoses().size(), static_cast<std::size_t>(SkinnedMeshRenderer::MAX_BONES));
      EXPECT_EQ(skin.GetRootBone(), o->GetTransform().Find("Hips"));
      for (const Ref<Transform>& bone : skin.GetBones()) EXPECT_TRUE(bone && Below(*bone, o->GetTransform()));
      // Only the gunslinger's pistol, which he draws and puts away, stays a renderer of its own.
      ASSERT_EQ(rigid.size(), cowboy ? 1u : 0u);
      if (cowboy) {
        EXPECT_EQ(rigid[0]->GetSceneObject().GetName(), "Pistol");
      }
    }
    DestroyImmediate(b);

    // Animated for a while, the bounds hold every bone that moves vertices.
    a->GetComponent<Animator>()->SetTrigger(cowboy ? "Victory" : "Dance");
    PlayerLoop::StepFrames(40, FRAME);
    std::vector<SkinnedMeshRenderer*> skins;
    a->GetComponentsInChildren(skins);
    SkinnedMeshRenderer::NextFrame();
    Bounds bounds = skins[0]->GetBounds();
    for (const char* bone : {"Hips/Spine/Chest/Neck/Head", "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot"}) {
      EXPECT_TRUE(bounds.Contains(a->GetTransform().Find(bone)->GetPosition())) << bone;
    }

    // One draw and one shadow for the body, and as much for the gunslinger's pistol.
    RenderStats stats = Draws();
    EXPECT_EQ(stats.drawCalls - stats.shadowCasterDraws, cowboy ? 2 : 1);
    EXPECT_EQ(stats.shadowCasterDraws, cowboy ? 2 : 1);
    DestroyImmediate(a);
  }
  EXPECT_EQ(log.Count(ELogLevel::Error), 0);
}

}  // namespace
