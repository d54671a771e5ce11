/*
 * Drives a small animator controller with triggers and fixed frames, to check one helper that
 * drops pending triggers and one that tells whether an animation is still going. The fixture
 * builds a character with a single bone, a looping state, a clamped state and a blend back to the
 * loop. Triggers are acted on while frames are stepped, so a test sets them, steps, and then looks
 * at the state.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "framework/extension/AnimatorExtension.h"

using namespace engine;
using framework::AnimatorExtension;

namespace {

// Go and Up both lead from Loop to Once, so either of them left pending would show as a change of
// state. The way back by Fade is given a duration, which leaves time to look at the animator
// inside the transition.
const char* CONTROLLER =
    R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "Up", "type": "trigger"}, {"name": "Fade", "type": "trigger"}],
  "clips": {"Loop": {"length": 1, "curves": [{"bone": "Hips", "euler": [[0, 0, 0, 0], [1, 0, 0, 0]]}]},
            "Once": {"length": 0.5, "wrap": "clamp", "curves": [{"bone": "Hips", "euler": [[0, 0, 0, 0], [0.5, 30, 0, 0]]}]}},
  "layers": [{"states": [{"name": "Loop", "clip": "Loop"}, {"name": "Once", "clip": "Once"}],
              "transitions": [{"from": "Loop", "to": "Once", "conditions": [{"parameter": "Go"}]},
                              {"from": "Loop", "to": "Once", "conditions": [{"parameter": "Up"}]},
                              {"from": "Once", "to": "Loop", "conditions": [{"parameter": "Fade"}], "duration": 0.5}]}]})";

class AnimatorExtensionTest : public ::testing::Test {
 protected:
  AnimatorExtensionTest() {
    RegisterAnimationTypes();
    SceneManager::CreateScene("Test");
    SceneObject* o = SceneObject::Create("Character");
    // Bears the bone name used by the curves, so that they have a transform to move.
    SceneObject::Create("Hips", &o->GetTransform());
    animator = o->AddComponent<Animator>();
    animator->SetController(AnimatorController::Parse(CONTROLLER, "Test.json"));
  }
  World _world;
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorExtensionTest, ResetAllTriggerClearsEveryPendingTrigger) {
  animator->SetTrigger("Go");
  animator->SetTrigger("Up");
  AnimatorExtension::ResetAllTrigger(*animator);
  PlayerLoop::StepFrames(3, 1.0f / 60.0f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Loop"));
}

TEST_F(AnimatorExtensionTest, IsPlayingIsFalseOnlyForAFinishedClampedStateOutOfTransition) {
  // 120 frames are 2 s, twice the length of the loop, so a test for time past the clip's end alone
  // would be wrong here.
  PlayerLoop::StepFrames(120, 1.0f / 60.0f);
  EXPECT_TRUE(AnimatorExtension::IsPlaying(*animator)) << "a looping state always plays";
  animator->SetTrigger("Go");
  // 15 frames are 0.25 s of the 0.5 s clip; the next 30 bring it to 0.75 s, past its end.
  PlayerLoop::StepFrames(15, 1.0f / 60.0f);
  EXPECT_TRUE(AnimatorExtension::IsPlaying(*animator)) << "half way through";
  PlayerLoop::StepFrames(30, 1.0f / 60.0f);
  EXPECT_FALSE(AnimatorExtension::IsPlaying(*animator)) << "played to its end";
  animator->SetTrigger("Fade");
  // Two frames are about 0.03 s of the 0.5 s transition, so it is still under way.
  PlayerLoop::StepFrames(2, 1.0f / 60.0f);
  ASSERT_TRUE(animator->IsInTransition());
  EXPECT_TRUE(AnimatorExtension::IsPlaying(*animator)) << "in a transition";
}
