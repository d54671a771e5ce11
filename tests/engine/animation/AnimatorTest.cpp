/*
 * Checks how an animator moves between states: triggers, exit times, any-state transitions,
 * cross-fades, behaviours and layers. Most tests build a controller from TwoStates, whose clips
 * hold the spine at a different constant pitch, so the measured pitch tells which state is playing
 * or how far two are blended. Driver and Tracer look from inside the frame, where a test that
 * steps whole frames cannot: the first from a component's callbacks, the second from the state
 * callbacks, which it writes to the shared Calls list.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "tests/engine/animation/AnimationFixture.h"

using namespace engine;
using testing_animation::AnimationTest;
using testing_animation::Controller;
using testing_animation::SpineClip;

namespace {

// Two states, A (spine at 0) and B (spine at 90), with transitions chosen per test.
std::string TwoStates(const std::string& transitions,
                      const std::string& parameters = "[{\"name\": \"Go\", \"type\": \"trigger\"}]",
                      const std::string& more = "", const std::string& any = "[]") {
  // C at -45 and Once, a one second clamped clip at 0, are there beside A and B. `more` is pasted
  // directly behind the last state, so a text given there has to start with a comma.
  return "{\"name\": \"T\", \"parameters\": " + parameters + ", \"clips\": {\"A\": " + SpineClip(0, 0) +
         ", \"B\": " + SpineClip(90, 90) + ", \"C\": " + SpineClip(-45, -45) +
         ", \"Once\": " + SpineClip(0, 0, 1.0f, "clamp") +
         "}, \"layers\": [{\"name\": \"Base\", \"entry\": \"A\", \"states\": [{\"name\": \"A\", \"clip\": \"A\"}, "
         "{\"name\": \"B\", \"clip\": \"B\"}, {\"name\": \"C\", \"clip\": \"C\"}, {\"name\": \"Once\", \"clip\": "
         "\"Once\"}" +
         more + "], \"transitions\": " + transitions + ", \"anyState\": " + any + "}]}";
}

bool In(Animator& a, const char* state) { return a.GetCurrentAnimatorStateInfo().IsName(state); }

// Sets a trigger in OnUpdate on a chosen frame and reads the animator in OnLateUpdate of frames.
class Driver : public Component {
  // Reading in OnLateUpdate what was set in OnUpdate shows whether the animator ran in between,
  // within the same frame.
  HN_TYPE(Driver, Component)

  Ref<Animator> animator;
  int setOnFrame = 1;
  // Counted up before the comparison, so the first update is frame 1 and its results are at index
  // 0 of the lists.
  int frame = 0;
  std::vector<std::string> seen;  // current state name per frame, read in OnLateUpdate
  std::vector<float> pitch;

 protected:
  void OnUpdate() override {
    if (++frame == setOnFrame) animator->SetTrigger("Go");
  }
  void OnLateUpdate() override {
    // Any state other than B is written down as "A".
    seen.push_back(animator->GetCurrentAnimatorStateInfo().IsName("B") ? "B" : "A");
    pitch.push_back(testing_animation::Pitch(*animator->GetBoneTransform(EHumanBodyBones::Spine)));
  }
};

// The controller names its behaviours by type, so a test has no Tracer object to ask; the calls go
// to one static list instead. It outlives a test and must be cleared before use.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Tracer : public StateMachineBehaviour {
  HN_TYPE(Tracer, StateMachineBehaviour)
  void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { Calls().push_back(Name(s) + ".enter"); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int) override {
    // Repeated updates of one state are folded into one entry. While two states update in turn the
    // entries alternate, so both stay visible.
    if (Calls().empty() || Calls().back() != Name(s) + ".update") Calls().push_back(Name(s) + ".update");
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { Calls().push_back(Name(s) + ".exit"); }
  static std::string Name(const AnimatorStateInfo& s) { return s.IsName("A") ? "A" : s.IsName("B") ? "B" : "?"; }
};

}  // namespace

// Go leads from A to B and from B back to A, so a trigger that survived its first use, or was
// counted twice, would show as a return to A.
TEST_F(AnimationTest, TriggerIsConsumedByExactlyOneTransitionEvenWhenSetTwice) {
  Animator* a = Make(Controller(TwoStates(
      R"([{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]},
          {"from": "B", "to": "A", "conditions": [{"parameter": "Go"}]}])")));
  Frames(1);
  a->SetTrigger("Go");
  // The name and its hash address the same parameter.
  a->SetTrigger(StringToHash("Go"));  // a second set before it is consumed
  Frames(1);
  EXPECT_TRUE(In(*a, "B"));
  EXPECT_FALSE(a->IsTriggerSet(StringToHash("Go")));
  Frames(5);
  EXPECT_TRUE(In(*a, "B")) << "the trigger fired a second transition";
  // A trigger no transition can use stays set until one can.
  a->Play("Once");
  // Once has no outgoing transition here, so nothing can use up the trigger set next.
  Frames(1);
  a->SetTrigger("Go");
  Frames(3);
  EXPECT_TRUE(a->IsTriggerSet(StringToHash("Go")));
}

TEST_F(AnimationTest, TransitionIsTakenInTheFrameItsTriggerIsSet) {
  Animator* a = Make(Controller(TwoStates(R"([{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}])")));
  auto* d = a->GetSceneObject().AddComponent<Driver>();
  d->animator = a;
  d->setOnFrame = 3;
  Frames(4);
  // The trigger is set in the third update, and the third entry already reads B.
  EXPECT_EQ(d->seen, (std::vector<std::string>{"A", "A", "B", "B"}));
  EXPECT_NEAR(d->pitch[2], 90.0f, 0.01f) << "the pose of the frame the trigger was set is already B's";
}

TEST_F(AnimationTest, SpeedZeroFreezesPoseAndTime) {
  auto c = Controller(R"({"layers": [{"states": [{"name": "Swing", "clip": "S"}]}], "clips": {"S": )" +
                      SpineClip(0, 90, 1.0f, "loop") + "}}");
  Animator* a = Make(c);
  // 18 frames of 1/60 s on a one second clip give a normalized time of 0.3.
  Frames(18);  // 0.3 s
  a->SetSpeed(0.0f);
  Frames(1);
  const float time = a->GetCurrentAnimatorStateInfo().normalizedTime;
  const float pitch = SpinePitch(*a);
  EXPECT_NEAR(time, 0.3f, 1e-3f);
  // Half a second at speed 0. The comparisons after it are exact, because a frozen state must not
  // drift even by a rounding error.
  Frames(30);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, time);
  EXPECT_EQ(SpinePitch(*a), pitch);
  a->SetSpeed(1.0f);
  // Six frames are 0.1 s, so time goes on from where it stopped, without catching up on the frozen
  // half second.
  Frames(6);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, time + 0.1f, 1e-3f);
}

TEST_F(AnimationTest, ExitTimeAndAnyStateTransitions) {
  Animator* a = Make(Controller(TwoStates(R"([{"from": "Once", "to": "B", "exitTime": 1.0}])",
                                          R"([{"name": "Go", "type": "trigger"}, {"name": "Down", "type": "bool"}])",
                                          "", R"([{"to": "C", "conditions": [{"parameter": "Down"}]}])")));
  a->Play("Once");
  Frames(1);
  Frames(50);  // 0.83 s
  EXPECT_TRUE(In(*a, "Once"));
  // The clip is one second long, so these frames carry it past normalized time 1, where the exit
  // time lets it leave without any condition.
  Frames(12);  // past 1
  EXPECT_TRUE(In(*a, "B"));
  // From any state, while its condition holds; not again into itself while it keeps holding.
  a->SetBool("Down", true);
  Frames(1);
  EXPECT_TRUE(In(*a, "C"));
  // Down is a bool and stays true, unlike a trigger. If the any-state transition could enter C
  // again, its time would fall back to 0 instead of reaching 30/60 = 0.5.
  Frames(30);
  EXPECT_TRUE(In(*a, "C"));
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-3f) << "C was restarted";
}

// A transition with conditions alone wins over one with an exit time, whatever their order in the
// file.
TEST_F(AnimationTest, ImmediateTransitionIsNotShadowedByAValidExitTimeOne) {
  // The exit-time transition comes first in the file; both hold in the same frame.
  Animator* a = Make(Controller(TwoStates(R"([{"from": "A", "to": "C", "exitTime": 0.5},
                                              {"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}])")));
  // 29/60 is still below the exit time of 0.5, so A is not left early; the next frame reaches
  // 30/60 and makes both transitions possible.
  Frames(29);  // 0.483 s
  EXPECT_TRUE(In(*a, "A"));
  a->SetTrigger("Go");
  Frames(1);  // 0.5
  EXPECT_TRUE(In(*a, "B"));
}

// A fade of 0.4 s takes 24 frames. The frame that consumes the trigger starts it at weight 0, so
// frame f after that has weight f/24.
TEST_F(AnimationTest, CrossFadeWeightsGoLinearlyOverTheDuration) {
  Animator* a = Make(
      Controller(TwoStates(R"([{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}], "duration": 0.4}])")));
  Frames(1);
  a->SetTrigger("Go");
  Frames(1);
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_TRUE(a->GetNextAnimatorStateInfo().IsName("B"));
  float last = SpinePitch(*a);
  EXPECT_NEAR(last, 0.0f, 0.01f);
  for (int f = 1; f <= 24; ++f) {
    Frames(1);
    float expected = static_cast<float>(f) / 24.0f;
    // On frame 24 the fade is over and there is no transition left to ask about.
    if (f < 24) {
      ASSERT_TRUE(a->IsInTransition());
      EXPECT_NEAR(a->GetAnimatorTransitionInfo().normalizedTime, expected, 1e-3f);
    }
    float pitch = SpinePitch(*a);
    EXPECT_GT(pitch, last);
    last = pitch;
    if (f == 12) {
      EXPECT_NEAR(pitch, 45.0f, 0.05f) << "half way, half of each";
    }
  }
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_TRUE(In(*a, "B"));
  EXPECT_NEAR(SpinePitch(*a), 90.0f, 0.01f);
}

// A new fade starts on every frame, long before the 0.25 s of the last one are over, so the blend
// has to start from an unfinished pose again and again.
TEST_F(AnimationTest, CrossFadeRestartedEveryFrameKeepsAValidPose) {
  Animator* a = Make(Controller(TwoStates("[]")));
  for (int f = 0; f < 60; ++f) {
    a->CrossFade(f % 3 == 0 ? "A" : (f % 3 == 1 ? "B" : "C"), 0.25f);
    Frames(1);
    for (int b = 0; b < HUMAN_BONE_COUNT; ++b) {
      Transform* t = a->GetBoneTransform(static_cast<EHumanBodyBones>(b));
      Quaternion q = t->GetLocalRotation();
      ASSERT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-4f) << "frame " << f;
      // The longest offset in the rig is the hips' 1 m, so a length of 2 or more means that
      // positions were added up.
      ASSERT_LT(t->GetLocalPosition().Magnitude(), 2.0f);
      ASSERT_TRUE(std::isfinite(t->GetPosition().x));
    }
    float pitch = SpinePitch(*a);
    // A blend of poses at -45, 0 and 90 cannot leave that range; the margin is for rounding.
    ASSERT_GE(pitch, -45.01f);
    ASSERT_LE(pitch, 90.01f);
  }
  EXPECT_TRUE(a->IsInTransition());
}

TEST_F(AnimationTest, BehavioursEnterAndExitInOrderAcrossTransitions) {
  // The controller below asks for its behaviours by the name "Tracer", so the type has to be known
  // first.
  TypeRegistry::Register<Tracer>();
  Calls().clear();
  Animator* a = Make(Controller(
      "{\"parameters\": [{\"name\": \"Go\", \"type\": \"trigger\"}], \"clips\": {\"A\": " + SpineClip(0, 0) +
      ", \"B\": " + SpineClip(90, 90) +
      "}, \"layers\": [{\"states\": [{\"name\": \"A\", \"clip\": \"A\", \"behaviours\": [\"Tracer\"]}, {\"name\": "
      "\"B\", \"clip\": \"B\", \"behaviours\": [\"Tracer\"]}], \"transitions\": [{\"from\": \"A\", \"to\": \"B\", "
      "\"conditions\": [{\"parameter\": \"Go\"}], \"duration\": 0.1}, {\"from\": \"B\", \"to\": \"A\", \"conditions\": "
      "[{\"parameter\": \"Go\"}]}]}]}"));
  Frames(2);
  a->SetTrigger("Go");
  // The fade lasts 0.1 s, or 6 frames, so A has exited before the next trigger is set.
  Frames(12);  // the fade and beyond
  a->SetTrigger("Go");
  Frames(1);  // an instant one
  std::vector<std::string> enterExit;
  for (const std::string& c : Calls())
    if (c.find("update") == std::string::npos) enterExit.push_back(c);
  // The next state enters when the fade starts, the previous one exits when it ends; an instant
  // transition does both in the same frame, the enter first.
  EXPECT_EQ(enterExit, (std::vector<std::string>{"A.enter", "B.enter", "A.exit", "A.enter", "B.exit"}));
  // While fading, both states update.
  auto at = [&](const char* c) { return std::find(Calls().begin(), Calls().end(), c) - Calls().begin(); };
  // `at` gives the first position of a call, or the list's size if it is missing. These two checks
  // also establish that B.enter comes before A.exit, which the range searched below needs.
  EXPECT_LT(at("B.enter"), at("B.update"));
  EXPECT_LT(at("B.update"), at("A.exit"));
  EXPECT_NE(std::find(Calls().begin() + at("B.enter"), Calls().begin() + at("A.exit"), "A.update"),
            Calls().begin() + at("A.exit"));
}

TEST_F(AnimationTest, LayersBlendByWeightAndSpeedParameterScalesTime) {
  auto c = Controller(
      "{\"parameters\": [{\"name\": \"Pace\", \"type\": \"float\", \"default\": 2}], \"clips\": {\"A\": " +
      SpineClip(0, 0) + ", \"B\": " + SpineClip(80, 80) +
      "}, \"layers\": [{\"states\": [{\"name\": \"A\", \"clip\": \"A\", \"speedParameter\": \"Pace\"}]}, {\"name\": "
      "\"Top\", \"weight\": 0.5, \"states\": [{\"name\": \"B\", \"clip\": \"B\"}]}]}");
  Animator* a = Make(c);
  Frames(15);
  // 15 frames at Pace 2 are 0.5 s of clip time. Without the parameter it would be 0.25.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-3f);
  // The upper layer holds 80 at weight 0.5 over the base layer's 0, which makes 40.
  EXPECT_NEAR(SpinePitch(*a), 40.0f, 0.1f);
  a->SetLayerWeight(1, 0.0f);
  Frames(1);
  EXPECT_NEAR(SpinePitch(*a), 0.0f, 0.01f);
}
