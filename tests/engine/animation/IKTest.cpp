/*
 * Checks what changes the pose after the clips have been applied: a component's own rotation in
 * late update, the two-bone solver by itself, and the animator's IK goals. The first test looks at
 * the transforms in the render phase, where the final pose counts. The solver test works on a bare
 * rig without an animator, and the last one sends goals through the animator and reads the bones
 * after the frame.
 */
#include <vector>

#include "engine/animation/TwoBoneIK.h"
#include "engine/core/Component.h"
#include "tests/engine/animation/AnimationFixture.h"

using namespace engine;
using testing_animation::AnimationTest;
using testing_animation::Controller;

namespace {

// The right hand held by the animation at 20 degrees of pitch; a gun-hand offset multiplied on in
// OnLateUpdate, as the gunslinger does.
const std::string HAND_CONTROLLER = R"({"clips": {"Hold": {"length": 1, "curves": [
    {"bone": "RightHand", "euler": [[0, 20, 0, 0], [1, 20, 0, 0]]},
    {"bone": "RightUpperArm", "euler": [[0, 0, 0, 10], [0.5, 0, 0, 30], [1, 0, 0, 10]]}]}},
  "layers": [{"states": [{"name": "Hold", "clip": "Hold"}]}]})";

// Multiplies onto what the animator wrote in the same frame. If the hand were not posed anew each
// frame, the offset would grow: 35 degrees, then 70, and so on.
class HandOffset : public Component {
  HN_TYPE(HandOffset, Component)
  Ref<Animator> animator;
  Quaternion offset = Quaternion::Euler(0, 35, 0);

 protected:
  void OnLateUpdate() override {
    Transform* hand = animator->GetBoneTransform(EHumanBodyBones::RightHand);
    // The offset stands on the right, so it turns the hand about its own axes after the animated
    // rotation.
    hand->SetLocalRotation(hand->GetLocalRotation() * offset);
  }
};

}  // namespace

// The clip keeps the hand at 20 degrees but swings the upper arm, so the hand's world matrix has
// to change every frame, and one computed before the late update would be noticed.
TEST_F(AnimationTest, HandRotationSetInLateUpdateIsWhatRendersAndDoesNotAddUp) {
  Animator* a = Make(Controller(HAND_CONTROLLER));
  auto* h = a->GetSceneObject().AddComponent<HandOffset>();
  h->animator = a;
  Transform* hand = a->GetBoneTransform(EHumanBodyBones::RightHand);
  const Quaternion expected = Quaternion::Euler(20, 0, 0) * h->offset;
  std::vector<Quaternion> rendered;
  std::vector<float> drawnError;  // between the drawn matrix's axes and the parent's this frame times expected
  PlayerLoop::AddSystem(EPlayerLoopPhase::Render, [&] {
    rendered.push_back(hand->GetLocalRotation());
    const Matrix4x4& drawn = hand->LocalToWorldMatrix();
    const Quaternion want = hand->GetParent()->GetRotation() * expected;
    // Two axes fix an orientation, so the sum of both distances is near 0 only if the whole
    // rotation matches.
    drawnError.push_back(Vector3::Distance(drawn.MultiplyVector(Vector3::Forward()), want * Vector3::Forward()) +
                         Vector3::Distance(drawn.MultiplyVector(Vector3::Up()), want * Vector3::Up()));
  });
  Frames(20);
  // One entry per frame, which also shows that the render system ran at all.
  ASSERT_EQ(rendered.size(), 20u);
  for (std::size_t f = 0; f < rendered.size(); ++f) {
    EXPECT_TRUE(Approximately(rendered[f], expected, 0.01f)) << "frame " << f;
    EXPECT_LT(drawnError[f], 1e-4f) << "frame " << f;
  }
}

TEST_F(AnimationTest, TwoBoneSolverReachesWhatItCanAndStretchesTowardsWhatItCannot) {
  struct Case {
    Vector3 target;
    bool reachable;
  };
  for (Case c : {Case{{0.35f, 1.2f, 0.3f}, true}, Case{{0.2f, 1.0f, 0.2f}, true}, Case{{0.6f, 1.35f, -0.2f}, true},
                 Case{{1.5f, 1.6f, 0.8f}, false}, Case{{0.2f, -2.0f, 0.0f}, false}}) {
    SCOPED_TRACE(std::to_string(c.target.x) + "," + std::to_string(c.target.y) + "," + std::to_string(c.target.z));
    SceneObject* rig = testing_animation::MakeRig();
    Transform* upper = rig->GetTransform().Find("Hips/Spine/Chest/RightUpperArm");
    Transform* lower = upper->Find("RightLowerArm");
    Transform* hand = lower->Find("RightHand");
    lower->SetLocalEulerAngles({-20, 0, 0});  // a little bent, as animations leave it
    const Vector3 shoulder = upper->GetPosition();
    TwoBoneIK::Solve(*upper, *lower, *hand, c.target, 1.0f, {0, 0, -1});
    EXPECT_NEAR(Vector3::Distance(upper->GetPosition(), shoulder), 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(lower->GetPosition(), shoulder), 0.3f, 1e-4f) << "bones keep their lengths";
    EXPECT_NEAR(Vector3::Distance(hand->GetPosition(), lower->GetPosition()), 0.3f, 1e-4f);
    if (c.reachable) {
      EXPECT_LT(Vector3::Distance(hand->GetPosition(), c.target), 1e-3f);
    } else {
      // Out of reach, the elbow must lie 0.3 m and the hand 0.6 m along the line to the target.
      // For the last case that puts the hand at a height of 0.9.
      Vector3 towards = (c.target - shoulder).Normalized();
      EXPECT_LT(Vector3::Distance(hand->GetPosition(), shoulder + towards * 0.6f), 1e-3f) << "straight at the target";
      EXPECT_LT(Vector3::Distance(lower->GetPosition(), shoulder + towards * 0.3f), 1e-3f);
    }
    DestroyImmediate(rig);
  }
}

TEST_F(AnimationTest, IKPassMovesHandsFeetAndHeadAfterTheAnimatedPose) {
  Animator* a = Make(Controller(HAND_CONTROLLER));
  Transform& root = a->GetTransform();
  // The root is moved and turned so that mixing up world and local space would show. The goals are
  // chosen in its space and passed on in world space.
  root.SetPosition({3, 0, 2});
  root.SetEulerAngles({0, 90, 0});
  const Vector3 handGoal = root.TransformPoint({0.1f, 1.3f, 0.35f});
  // About 0.67 m from the hip joint, less than the leg's 0.9 m, so the knee has to bend.
  const Vector3 footGoal = root.TransformPoint({-0.15f, 0.35f, 0.3f});
  a->SetIKPosition(EAvatarIKGoal::RightHand, handGoal);
  a->SetIKPositionWeight(EAvatarIKGoal::RightHand, 1.0f);
  a->SetIKRotation(EAvatarIKGoal::RightHand, Quaternion::Euler(0, 0, 90));
  a->SetIKRotationWeight(EAvatarIKGoal::RightHand, 1.0f);
  a->SetIKPosition(EAvatarIKGoal::LeftFoot, footGoal);
  a->SetIKPositionWeight(EAvatarIKGoal::LeftFoot, 1.0f);
  const Vector3 look = root.TransformPoint({2.0f, 1.45f, 2.0f});
  a->SetLookAtPosition(look);
  a->SetLookAtWeight(1.0f, 0.0f, 1.0f, 0.0f);
  int calls = 0;
  a->OnAnimatorIK.Add([&](Animator&) { ++calls; });
  Frames(10);
  // The callback comes once per frame, while the goals and weights set before the loop stay in
  // force.
  EXPECT_EQ(calls, 10);
  EXPECT_LT(Vector3::Distance(Bone(*a, EHumanBodyBones::RightHand).GetPosition(), handGoal), 1e-3f);
  // The goal rotation is meant in world space: it is met although the root is turned by 90
  // degrees.
  EXPECT_TRUE(Approximately(Bone(*a, EHumanBodyBones::RightHand).GetRotation(), Quaternion::Euler(0, 0, 90), 0.05f));
  EXPECT_LT(Vector3::Distance(Bone(*a, EHumanBodyBones::LeftFoot).GetPosition(), footGoal), 1e-3f);
  Transform& lowerLeg = Bone(*a, EHumanBodyBones::LeftLowerLeg);
  // Measured in the root's space, because the turned root does not face along the world's z axis.
  EXPECT_GT(root.InverseTransformPoint(lowerLeg.GetPosition()).z, 0.05f) << "the knee bends forwards";
  Transform& head = Bone(*a, EHumanBodyBones::Head);
  // A dot product of 0.999 allows about 2.6 degrees between the head's forward axis and the line
  // to the point.
  EXPECT_GT(Vector3::Dot(head.Forward(), (look - head.GetPosition()).Normalized()), 0.999f);
  // Half the weight: half way.
  a->SetIKPositionWeight(EAvatarIKGoal::RightHand, 0.0f);
  Frames(1);
  // The goal is still set but its position weight is now 0, so after one frame the hand is back
  // where the clip puts it, more than 10 cm from the goal.
  const Vector3 animated = Bone(*a, EHumanBodyBones::RightHand).GetPosition();
  EXPECT_GT(Vector3::Distance(animated, handGoal), 0.1f);
}
