/*
 * Checks clips and controllers as data: how time maps to a pose, how smooth curves run between
 * keys, when events fire, and what is logged when a text is broken. Timing tests call Evaluate
 * directly, so a step can have any size and does not depend on the player loop. Tests of broken
 * input capture the log and look for both the file's name and the reason. Parsing a broken clip
 * gives null, while a controller with a broken reference inside still gives an animator that plays
 * its entry state.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "tests/engine/animation/AnimationFixture.h"

using namespace engine;
using testing_animation::AnimationTest;
using testing_animation::Controller;
using testing_animation::SpineClip;

namespace {

std::shared_ptr<AnimationClip> Clip(const std::string& text) { return AnimationClip::Parse(text, "clip.json"); }

// Sampled rotations are bare quaternions with no transform around them, so the angle is brought
// into -180 to 180 here.
float PitchOf(Quaternion q) {
  float angle = 0.0f;
  Vector3 axis;
  q.ToAngleAxis(angle, axis);
  if (angle > 180.0f) angle -= 360.0f;
  return axis.x < 0.0f ? -angle : angle;
}

}  // namespace

// The pose and the normalized time are checked apart: at 1.5 a looping clip shows the pose of 0.5,
// and at 1.25 a clamped one shows its end, yet both report the time as it ran on.
TEST_F(AnimationTest, LoopWrapsAndClampHoldsTheEnd) {
  struct Case {
    const char* wrap;
    float time;
    float pitch;
    float normalized;
  };
  for (Case c : {Case{"loop", 0.5f, 45.0f, 0.5f}, Case{"loop", 1.5f, 45.0f, 1.5f}, Case{"clamp", 0.5f, 45.0f, 0.5f},
                 Case{"clamp", 1.25f, 90.0f, 1.25f}, Case{"clamp", 3.0f, 90.0f, 3.0f}}) {
    SCOPED_TRACE(std::string(c.wrap) + " at " + std::to_string(c.time));
    Animator* a = Make(Controller(R"({"layers": [{"states": [{"name": "S", "clip": "S"}]}], "clips": {"S": )" +
                                  SpineClip(0, 90, 1.0f, c.wrap) + "}}"));
    // A step of zero enters the state at its start, so the next one moves it by exactly the case's
    // time.
    a->Evaluate(0.0f);
    a->Evaluate(c.time);
    EXPECT_NEAR(SpinePitch(*a), c.pitch, 0.05f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, c.normalized, 1e-4f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().loop, std::string(c.wrap) == "loop");
    // Each case builds its own rig under the same name, and it is removed before the next one.
    DestroyImmediate(&a->GetSceneObject());
  }
}

TEST_F(AnimationTest, SmoothCurvesPassThroughTheirKeysAndLoopWithoutASeam) {
  auto clip = Clip(R"({"length": 1, "curves": [{"bone": "Spine", "interpolation": "smooth",
                       "euler": [[0, 0, 0, 0], [0.25, 40, 0, 0], [0.5, 0, 0, 0], [0.75, -40, 0, 0], [1, 0, 0, 0]],
                       "position": [[0, 0, 0, 0], [0.25, 0, 1, 0], [0.75, 0, -1, 0], [1, 0, 0, 0]]}]})");
  ASSERT_TRUE(clip);
  const auto& c = clip->Curves()[0];
  // These times are exact in binary, so they hit the keys and can be compared with ==. The keys at
  // 0 and 0.5 hold 0 degrees.
  for (float t : {0.0f, 0.25f, 0.5f, 0.75f})
    EXPECT_NEAR(PitchOf(AnimationClip::Sample(c.rotation, t, c.interpolation, true, 1.0f)),
                t == 0.25f ? 40.0f : (t == 0.75f ? -40.0f : 0.0f), 0.01f);
  // Across the loop's end the curve goes on smoothly: the slope just before 1 matches the one just after 0.
  auto y = [&](float t) { return AnimationClip::Sample(c.position, t, c.interpolation, true, 1.0f).y; };
  // The slope is measured over 0.001 s on either side of the seam, staying 0.0001 s away from it.
  float before = (y(0.9999f) - y(0.9989f)) / 0.001f;
  float after = (y(0.0011f) - y(0.0001f)) / 0.001f;
  // A curve that flattens out at both ends would also have equal slopes, namely 0, so the slope
  // has to be a real one.
  EXPECT_GT(before, 1.0f);
  EXPECT_NEAR(before, after, 0.05f);
  // A straight line from 0 to 1 over the first 0.25 s would give 0.5 here. It would pass the slope
  // checks too, so this is the one that tells smooth from linear.
  EXPECT_GT(y(0.125f), 0.55f);  // not a straight line between the keys
}

// With a step of 1 the ten frames stop on exactly 10 loops, and 10 ends and 11 starts are
// expected: landing on the end of a loop also counts as the start of the next.
TEST_F(AnimationTest, EventOnTheLastFrameFiresOncePerLoop) {
  // Frame times that land on the end exactly, step one frame past it, or cross several loops.
  for (float dt : {0.25f, 0.3f, 1.0f / 60.0f, 0.7f, 1.0f}) {
    SCOPED_TRACE("frame " + std::to_string(dt));
    Animator* a = Make(Controller(
        R"({"layers": [{"states": [{"name": "S", "clip": "S"}]}], "clips": {"S": )" +
        SpineClip(0, 90, 1.0f, "loop", R"([{"time": 1, "name": "End"}, {"time": 0, "name": "Start"}])") + "}}"));
    int ends = 0, starts = 0;
    // The counters are captured by reference, so the animator is destroyed at the end of the pass,
    // before they go out of scope.
    a->OnAnimationEvent.Add([&](Animator&, const AnimationEvent& e) { (e.name == "End" ? ends : starts)++; });
    int frames = static_cast<int>(10.5f / dt);
    for (int i = 0; i < frames; ++i) a->Evaluate(dt);
    // Many small steps can add up to just under a whole number, such as 9.99999, which would be
    // cut down to 9 without the small addition.
    int loops = static_cast<int>(a->GetCurrentAnimatorStateInfo().normalizedTime + 1e-4f);
    EXPECT_EQ(ends, loops);
    EXPECT_EQ(starts, loops + 1);  // the first start, then one at the start of every later loop
    DestroyImmediate(&a->GetSceneObject());
  }
  // A clamped clip fires its last event once, also when the frame steps past the end.
  Animator* a = Make(Controller(R"({"layers": [{"states": [{"name": "S", "clip": "S"}]}], "clips": {"S": )" +
                                SpineClip(0, 90, 1.0f, "clamp", R"([{"time": 1, "name": "End"}])") + "}}"));
  int ends = 0;
  a->OnAnimationEvent.Add([&](Animator&, const AnimationEvent&) { ++ends; });
  // The fourth step goes from 0.9 to 1.2, past the event at 1, and six more follow on the held end
  // without firing it again.
  for (int i = 0; i < 10; ++i) a->Evaluate(0.3f);
  EXPECT_EQ(ends, 1);
}

// Each text breaks one rule, such as a missing length, an unknown bone, keys out of order or a key
// beyond the clip's end.
TEST_F(AnimationTest, BrokenClipsAreRefusedWithTheReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  LogCapture log;
  for (Case c :
       {Case{"{", "not a JSON"}, Case{R"({"curves": []})", "length"},
        Case{R"({"length": 1, "wrap": "bounce"})", "wrap"},
        Case{R"({"length": 1, "curves": [{"bone": "Tail", "euler": [[0, 0, 0, 0]]}]})", "Tail"},
        Case{R"({"length": 1, "curves": [{"bone": "Hips", "euler": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}]})", "ascending"},
        Case{R"({"length": 1, "curves": [{"bone": "Hips", "euler": [[2, 0, 0, 0]]}]})", "outside"},
        Case{R"({"length": 1, "curves": [{"bone": "Hips", "rotation": [[0, 0, 0, 0, 0]]}]})", "not a rotation"},
        Case{R"({"length": 1, "curves": [{"path": "A", "position": [[0, 1, 2]]}]})", "4 numbers"},
        Case{R"({"length": 1, "events": [{"time": 3, "name": "Late"}]})", "outside"}}) {
    SCOPED_TRACE(c.text);
    // Without this, the file name logged by an earlier case would satisfy the check of a later
    // one.
    log.Clear();
    EXPECT_EQ(AnimationClip::Parse(c.text, "clips/Broken.json"), nullptr);
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "clips/Broken.json"));
    EXPECT_TRUE(log.Contains(ELogLevel::Error, c.reason))
        << (log.Lines(ELogLevel::Error).empty() ? "" : log.Lines(ELogLevel::Error)[0]);
  }
}

// In each text the one transition out of Idle is unusable: its target has no clip, its target does
// not exist, or its condition names an unknown parameter. In the last case the condition must not
// simply be dropped, because a transition without conditions could be taken at once.
TEST_F(AnimationTest, BadControllersAreLoggedWithTheFileAndTheAnimatorStaysInItsEntryState) {
  struct Case {
    std::string text;
    const char* logged;
  };
  // A piece of JSON without outer braces, pasted into every text, so that Idle's own clip is good.
  const std::string clips = R"("clips": {"I": )" + SpineClip(0, 0) + "}";
  LogCapture log;
  for (
      const Case& c :
      {Case{
           R"({"parameters": [{"name": "Go", "type": "trigger"}], )" + clips +
               R"(, "layers": [{"entry": "Idle", "states": [{"name": "Idle", "clip": "I"}, {"name": "Walk", "clip": "Missing"}],
                                   "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Go"}]}]}]})",
           "Missing"},
       Case{R"({"parameters": [{"name": "Go", "type": "trigger"}], )" + clips +
                R"(, "layers": [{"entry": "Idle", "states": [{"name": "Idle", "clip": "I"}],
                                   "transitions": [{"from": "Idle", "to": "Nowhere", "conditions": [{"parameter": "Go"}]}]}]})",
            "Nowhere"},
       Case{
           R"({"parameters": [{"name": "Go", "type": "trigger"}], )" + clips +
               R"(, "layers": [{"entry": "Idle", "states": [{"name": "Idle", "clip": "I"}, {"name": "Walk", "clip": "I"}],
                                   "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Gone"}]}]}]})",
           "Gone"}}) {
    SCOPED_TRACE(c.logged);
    log.Clear();
    Animator* a = Make(Controller(c.text, "animation/Bad.json"));
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "animation/Bad.json"));
    EXPECT_TRUE(log.Contains(ELogLevel::Error, c.logged));
    // Go would start the transition if it were intact, so staying in Idle shows that it is not
    // taken.
    a->SetTrigger("Go");
    Frames(3);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
    DestroyImmediate(&a->GetSceneObject());
  }
  // A broken file gives no controller; its animator logs once and animates nothing.
  std::filesystem::path folder = Assets::Root() / "animation";
  log.Clear();
  EXPECT_EQ(AnimatorController::Load("NoSuchController"), nullptr);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "NoSuchController.json"));
  EXPECT_EQ(Controller("{\"layers\": [", "animation/Cut.json"), nullptr);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "animation/Cut.json"));
  EXPECT_EQ(Controller(R"({"layers": []})", "animation/Empty.json"), nullptr);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "no layers"));
  SceneObject* o = testing_animation::MakeRig();
  Quaternion before = o->GetTransform().Find("Hips/Spine")->GetLocalRotation();
  auto* a = o->AddComponent<Animator>();
  // The same name was logged by the direct load above, so the old lines have to go before the
  // check means anything.
  log.Clear();
  a->SetControllerPath("NoSuchController");
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "NoSuchController"));
  Frames(2);
  EXPECT_FALSE(a->IsBound());
  // The pose from before the animator was added must come through the two frames untouched.
  EXPECT_EQ(o->GetTransform().Find("Hips/Spine")->GetLocalRotation(), before);
}

// The defaults can be read back before any frame has run.
TEST_F(AnimationTest, ParametersOfOtherNamesOrTypesWarnOnceAndChangeNothing) {
  Animator* a = Make(Controller(R"({"parameters": [{"name": "Pace", "type": "float", "default": 1.5},
                                                   {"name": "Go", "type": "trigger"}, {"name": "N", "type": "int", "default": 3},
                                                   {"name": "On", "type": "bool", "default": 1}],
                                    "layers": [{"states": [{"name": "S"}]}]})"));
  EXPECT_EQ(a->GetFloat("Pace"), 1.5f);
  EXPECT_EQ(a->GetInteger("N"), 3);
  EXPECT_TRUE(a->GetBool("On"));
  LogCapture log;
  a->SetTrigger("Pace");
  a->SetTrigger("Pace");
  a->SetFloat("Nope", 2.0f);
  // One warning for Pace, which is a float and not a trigger, although it was set twice, and one
  // for the unknown Nope.
  EXPECT_EQ(log.Count(ELogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "\"Nope\""));
  EXPECT_EQ(a->GetFloat("Pace"), 1.5f);
}
