/*
 * Builds what the animation tests share: a bone hierarchy, short controller and clip texts, and a
 * world to run them in. A test writes its clips as JSON, parses them into a controller, and Make
 * puts an animator with that controller on a new rig. Frames then steps the player loop, and the
 * pose is read back from the bones, mostly as the spine's pitch.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace testing_animation {

// A small human rig: hips 1 m up, a spine chain, arms of two 0.3 m bones hanging down, legs of two
// 0.45 m bones.
inline engine::SceneObject* MakeRig(const char* name = "Character") {
  using engine::SceneObject;
  using engine::Vector3;
  // Positions are relative to the parent, so in the root's space the shoulders end up at 1.5 m (1
  // + 0.1 + 0.2 + 0.2), the hands at 0.9 m and the feet at 0.05 m.
  SceneObject* root = SceneObject::Create(name);
  auto bone = [](const char* n, SceneObject* parent, Vector3 at) {
    SceneObject* o = SceneObject::Create(n, &parent->GetTransform());
    o->GetTransform().SetLocalPosition(at);
    return o;
  };
  SceneObject* hips = bone("Hips", root, {0, 1, 0});
  SceneObject* spine = bone("Spine", hips, {0, 0.1f, 0});
  SceneObject* chest = bone("Chest", spine, {0, 0.2f, 0});
  SceneObject* neck = bone("Neck", chest, {0, 0.25f, 0});
  bone("Head", neck, {0, 0.1f, 0});
  for (int side = 0; side < 2; ++side) {
    float x = side == 0 ? -0.2f : 0.2f;
    std::string s = side == 0 ? "Left" : "Right";
    SceneObject* upper = bone((s + "UpperArm").c_str(), chest, {x, 0.2f, 0});
    SceneObject* lower = bone((s + "LowerArm").c_str(), upper, {0, -0.3f, 0});
    SceneObject* hand = bone((s + "Hand").c_str(), lower, {0, -0.3f, 0});
    (void)hand;
    // The hip joints sit at half the shoulders' offset, 0.1 m to either side.
    SceneObject* leg = bone((s + "UpperLeg").c_str(), hips, {x * 0.5f, -0.05f, 0});
    SceneObject* knee = bone((s + "LowerLeg").c_str(), leg, {0, -0.45f, 0});
    bone((s + "Foot").c_str(), knee, {0, -0.45f, 0});
  }
  return root;
}

// Degrees of rotation about x of a transform's local rotation (for poses that only pitch).
inline float Pitch(const engine::Transform& t) {
  engine::Quaternion q = t.GetLocalRotation();
  float angle = 0.0f;
  engine::Vector3 axis;
  q.ToAngleAxis(angle, axis);
  // Angles above 180 become negative turns, and a negative x axis flips the sign, so 315 about +x
  // and 45 about -x both give -45.
  if (angle > 180.0f) angle -= 360.0f;
  return axis.x < 0.0f ? -angle : angle;
}

// The callback answers null for whatever name it is given, so a text has to hold its own clips.
inline std::shared_ptr<engine::AnimatorController> Controller(const std::string& text,
                                                              const std::string& source = "Test.json") {
  return engine::AnimatorController::Parse(text, source, [](std::string_view) { return nullptr; });
}

// A clip document holding the spine at `degrees` of pitch (or moving from `degrees` to `to` over
// `length`).
inline std::string SpineClip(float degrees, float to, float length = 1.0f, const char* wrap = "loop",
                             const char* events = "[]") {
  // A key is [time, x, y, z] and only x is filled in. `events` is pasted in as it is and must be a
  // JSON array.
  return "{\"length\": " + std::to_string(length) + ", \"wrap\": \"" + wrap +
         "\", \"curves\": [{\"bone\": \"Spine\", \"euler\": [[0, " + std::to_string(degrees) + ", 0, 0], [" +
         std::to_string(length) + ", " + std::to_string(to) + ", 0, 0]]}], \"events\": " + events + "}";
}

// The world is a member, so it exists before the constructor body registers the types and creates
// the scene.
class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() {
    engine::RegisterAnimationTypes();
    scene = &engine::SceneManager::CreateScene("Test");
  }

  // A rig with an animator playing `controller`.
  engine::Animator* Make(std::shared_ptr<engine::AnimatorController> controller, const char* name = "Character") {
    engine::SceneObject* root = MakeRig(name);
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetController(std::move(controller));
    return animator;
  }
  // The result is dereferenced unchecked, so the rig must have the bone.
  engine::Transform& Bone(engine::Animator& a, engine::EHumanBodyBones b) { return *a.GetBoneTransform(b); }
  float SpinePitch(engine::Animator& a) { return Pitch(Bone(a, engine::EHumanBodyBones::Spine)); }
  // At the default step 60 frames are one second, which is how the tests turn frame counts into
  // clip times.
  static void Frames(int n, float dt = 1.0f / 60.0f) { engine::PlayerLoop::StepFrames(n, dt); }

  engine::World _world;
  engine::Scene* scene = nullptr;
};

}  // namespace testing_animation
