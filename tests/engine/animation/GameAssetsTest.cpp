// The game's controllers, clips and character templates as highnoon-assets wrote them.
#include <string>
#include <vector>

#include "engine/core/AssetCache.h"
#include "engine/core/SceneFile.h"
#include "tests/engine/animation/AnimationFixture.h"

using namespace engine;
using testing_animation::AnimationTest;

// Each controller is loaded by name and checked as data first: its log, its parameters, its entry
// state and its clips. Then an animator runs it and the triggers are set in the order listed, so
// each one starts from the state the one before led to.
TEST_F(AnimationTest, GameControllersReadCleanlyAndWireEveryTrigger) {
  struct Case {
    const char* controller;
    std::vector<std::string> triggers;
    const char* entry;
  };
  AssetCache::Clear();
  LogCapture log;
  for (const Case& c : {Case{"Cowboy", {"UnloadGun", "Aim", "Shoot", "Victory", "Sad", "Reset"}, "Idle"},
                        Case{"GoodPeople", {"Run", "Dance", "Rest", "Dead"}, "Rest"},
                        Case{"BadPeople", {"Chase", "Dance", "Dead"}, "Idle"}}) {
    SCOPED_TRACE(c.controller);
    auto controller = AnimatorController::Load(c.controller);
    ASSERT_TRUE(controller);
    // One capture spans all three controllers, so a message logged by an earlier one fails the
    // later ones as well.
    EXPECT_EQ(log.Count(ELogLevel::Error) + log.Count(ELogLevel::Warning), 0);
    for (const std::string& t : c.triggers) {
      // A negative index means there is no such parameter; the assertion has to end the test
      // before the index is cast and used below.
      int p = controller->FindParameter(StringToHash(t));
      ASSERT_GE(p, 0) << t;
      EXPECT_EQ(controller->Parameters()[static_cast<std::size_t>(p)].type, EAnimatorControllerParameterType::Trigger);
    }
    const AnimatorControllerLayer& base = controller->Layers()[0];
    EXPECT_EQ(base.states[static_cast<std::size_t>(base.entry)].name, c.entry);
    for (const AnimatorState& s : base.states) EXPECT_GE(s.clip, 0) << s.name << " plays a clip";
    // Every trigger leads somewhere from every state, or from any state.
    Animator* a = Make(std::const_pointer_cast<AnimatorController>(controller));
    for (const std::string& t : c.triggers) {
      a->SetTrigger(t);
      Frames(40);
      EXPECT_FALSE(a->IsTriggerSet(StringToHash(t))) << t << " was never consumed";
    }
    DestroyImmediate(&a->GetSceneObject());
  }
}

TEST_F(AnimationTest, CharacterTemplatesCarryTheRigAndTheirController) {
  // The switch is static and outlives this test, so it is turned off again after the loop.
  SceneFile::SetSkipUnknownTypes(true);  // meshes and renderers belong to the render module
  LogCapture log;
  AssetCache::Clear();
  // The files read are counted as a difference, so reads made by earlier tests do not matter.
  const std::size_t readBefore = AssetCache::FilesRead();
  std::vector<const AnimatorController*> controllers;
  for (const char* name :
       {"Cowboy", "Bystander_0", "Bystander_1", "Bystander_2", "Bystander_3", "Bandit_0", "Bandit_1", "Bandit_2"}) {
    SCOPED_TRACE(name);
    auto t = Template::Load(name);
    ASSERT_TRUE(t);
    SceneObject* o = t->Instantiate();
    auto* a = o->GetComponent<Animator>();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->IsBound());
    // Kept only to compare addresses after the loop, not to read through.
    controllers.push_back(a->GetController().get());
    for (int b = 0; b < HUMAN_BONE_COUNT; ++b)
      EXPECT_TRUE(a->GetBoneTransform(static_cast<EHumanBodyBones>(b)))
          << HumanBodyBones::Name(static_cast<EHumanBodyBones>(b));
    Frames(5);
    // Feet on the ground while standing.
    float foot = a->GetBoneTransform(EHumanBodyBones::LeftFoot)->GetPosition().y;
    // Passes for a height between 0.01 and 0.13.
    EXPECT_NEAR(foot, 0.07f, 0.06f);
    if (std::string(name) == "Cowboy") {
      Transform* hand = a->GetBoneTransform(EHumanBodyBones::RightHand);
      ASSERT_TRUE(hand->Find("Pistol/Muzzle"));
    }
    DestroyImmediate(o);
  }
  SceneFile::SetSkipUnknownTypes(false);
  EXPECT_EQ(log.Count(ELogLevel::Error), 0);
  // Templates and the "_controller" fields are assets: each template, controller and clip file is
  // read once, and the townsfolk share one controller.
  EXPECT_EQ(controllers[1], controllers[4]);
  // 8 templates, 3 controllers and 15 clips make 26 reads; a controller read again for its second
  // character would raise the sum.
  EXPECT_EQ(AssetCache::FilesRead() - readBefore, 8u + 3u + 15u);
}
