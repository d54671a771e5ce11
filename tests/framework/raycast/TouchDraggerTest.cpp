/*
 * Plays scripted one-finger touches to the dragger and the checker and compares what they report
 * frame by frame. The dragger's four events write into one log string; Run clears it, queues one
 * input event or switches the dragger on or off, steps the player loop once and compares the text,
 * so both the order of callbacks and their frame are fixed. Later tests cover the density scaling,
 * the active area and a user interface panel that hides touches. Positions are pixels with y
 * counted upwards from the bottom of the screen.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/raycast/HelperTouch.h"
#include "framework/raycast/TouchChecker.h"
#include "framework/raycast/TouchDragger.h"

using namespace engine;
using framework::TouchChecker;
using framework::TouchDragger;

namespace {

// A frame of a scripted touch: "d X Y" (finger down), "m X Y" (move), "u" (lift where it is),
// "-" (nothing new: the touch holds still), "off" / "on" (disable / enable the dragger).
struct Frame {
  // An operation and, for "d" and "m", two numbers, separated by spaces. An empty expected text is
  // a check as well: no callback may come in that frame.
  const char* step;
  const char* expected;  // the callbacks raised in that frame, in order
};

// Whole numbers are written without a decimal point, 100.0f as "100", and the expected texts rely
// on that.
std::string Xy(Vector2 v) { return fmt::format("{},{}", v.x, v.y); }

class TouchDraggerTest : public ::testing::Test {
 protected:
  TouchDragger* Make(float threshold = 10.0f, float width = 1.0f) {
    auto* object = SceneObject::Create("Dragger");
    // Kept inactive while the fields are set, so the component starts with the threshold and width
    // of the case. Starting it first would scale the default threshold and compute the default
    // area.
    object->SetActive(false);
    auto* dragger = object->AddComponent<TouchDragger>();
    dragger->_beginDragThreshold = threshold;
    dragger->_area._width = width;
    object->SetActive(true);
    // The handlers capture the fixture, so they must not be called after it has gone. They name
    // the events for the scripts; the second vector of Drag and End is the finger's movement in
    // that frame.
    dragger->OnBeginDrag.Add([this](Vector2 p) { Log("Begin(" + Xy(p) + ")"); });
    dragger->OnDragging.Add([this](Vector2 p, Vector2 d) { Log("Drag(" + Xy(p) + " " + Xy(d) + ")"); });
    dragger->OnEndDrag.Add([this](Vector2 p, Vector2 d) { Log("End(" + Xy(p) + " " + Xy(d) + ")"); });
    dragger->OnDoubleTouch.Add([this](Vector2 p) { Log("Tap(" + Xy(p) + ")"); });
    return dragger;
  }
  // Callbacks of one frame are joined by single spaces in the order they came, so a swapped pair
  // fails the comparison.
  void Log(const std::string& s) { _log += (_log.empty() ? "" : " ") + s; }

  void Run(TouchDragger* dragger, const std::vector<Frame>& frames, const std::string& name) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      std::istringstream in(frames[i].step);
      std::string op;
      // Steps such as "u" carry no numbers; reading them then fails, and the branches for those
      // steps do not use x or y.
      float x = 0.0f, y = 0.0f;
      in >> op >> x >> y;
      // Also drops whatever was logged between two calls of Run, such as the callbacks of a
      // dragger destroyed in the meantime.
      _log.clear();
      if (op == "d") {
        // The position is kept in the fixture, so "u" lifts the finger where it last was, even
        // when the press came from an earlier call of Run.
        _at = {x, y};
        Input::QueueEvent({EPointerSource::Touch, 0, EPointerAction::Down, _at});
      } else if (op == "m") {
        _at = {x, y};
        Input::QueueEvent({EPointerSource::Touch, 0, EPointerAction::Move, _at});
      } else if (op == "u") {
        Input::QueueEvent({EPointerSource::Touch, 0, EPointerAction::Up, _at});
      } else if (op == "off" || op == "on") {
        // Comes after the log is cleared, so a callback raised by disabling counts for this frame,
        // as in "off" giving "End(130,100 0,0)".
        dragger->SetEnabled(op == "on");
      }
      // One step for each script entry; "-" gets here without having queued anything, which is how
      // a held or missing touch is played.
      PlayerLoop::Step(1.0f / 60.0f);
      EXPECT_EQ(_log, frames[i].expected) << name << ", frame " << i << " (" << frames[i].step << ")";
    }
  }

  std::string _log;
  Vector2 _at;
  World _world;  // last: dropped first, while the log its draggers write to on teardown still stands
};

// Distance is measured from the press, and the threshold must be exceeded: with 10, a press at 100
// begins a drag at 111 but not at 110. The frame that begins a drag raises no Drag, so the first
// one reports only the next move, (10,4) from (111,100) to (121,104). A touch that ends without
// having begun a drag is a tap.
TEST_F(TouchDraggerTest, ScriptedTouchSequences) {
  struct Case {
    const char* name;
    float threshold;
    float width;  // of the active area, as a fraction of the 540-pixel screen
    std::vector<Frame> frames;
  } cases[] = {
      {"a tap within the threshold",
       10.0f,
       1.0f,
       {{"d 100 100", ""}, {"m 105 100", ""}, {"-", ""}, {"u", "Tap(105,100)"}, {"-", ""}}},
      {"threshold 0 begins at once",
       0.0f,
       1.0f,
       {{"d 100 100", "Begin(100,100)"}, {"m 101 100", "Drag(101,100 1,0)"}, {"u", "End(101,100 0,0)"}}},
      {"a negative threshold also begins at once", -1.0f, 1.0f, {{"d 50 60", "Begin(50,60)"}, {"u", "End(50,60 0,0)"}}},
      {"the move that crosses the threshold begins without dragging",
       10.0f,
       1.0f,
       {{"d 100 100", ""},
        {"m 110 100", ""},  // exactly 10: not past it
        {"m 111 100", "Begin(111,100)"},
        {"m 121 104", "Drag(121,104 10,4)"},
        {"-", ""},
        {"u", "End(121,104 0,0)"}}},
      {"a drag lifted outside the area ends on the first frame without touches",
       10.0f,
       0.5f,  // the left 270 pixels
       {{"d 100 100", ""},
        {"m 150 100", "Begin(150,100)"},
        {"m 200 100", "Drag(200,100 50,0)"},
        {"m 300 100", ""},  // outside: ignored
        {"u", ""},          // the lift is outside too
        {"-", "End(200,100 0,0)"},
        {"-", ""}}},
      {"a tap lifted outside the area is still a tap",
       10.0f,
       0.5f,
       {{"d 100 100", ""}, {"m 105 100", ""}, {"m 400 100", ""}, {"u", ""}, {"-", "Tap(105,100)"}}},
      {"a touch begun outside the area is not seen", 10.0f, 0.5f, {{"d 400 100", ""}, {"u", ""}, {"-", ""}}},
      {"disabling during a drag ends it; enabling raises nothing",
       10.0f,
       1.0f,
       {{"d 100 100", ""},
        {"m 130 100", "Begin(130,100)"},
        {"off", "End(130,100 0,0)"},
        {"on", ""},
        {"u", "Tap(130,100)"}}},  // the finger still down is a new press, from no drag
      {"disabling a pressed touch is a tap",
       10.0f,
       1.0f,
       {{"d 100 100", ""}, {"off", "Tap(100,100)"}, {"on", ""}, {"-", ""}, {"u", "Tap(100,100)"}}},
  };
  for (const Case& c : cases) {
    // Each case gets its own dragger, so a press or drag left over from one script cannot reach
    // the next.
    TouchDragger* dragger = Make(c.threshold, c.width);
    Run(dragger, c.frames, c.name);
    EXPECT_FALSE(dragger->IsTouch()) << c.name;
    EXPECT_FALSE(dragger->IsMoving()) << c.name;
    // The frame after Destroy lets the removal take effect before the next dragger is made, so two
    // of them never answer the same touch.
    Destroy(&dragger->GetSceneObject());
    PlayerLoop::Step(1.0f / 60.0f);
  }
}

TEST_F(TouchDraggerTest, IsTouchFollowsTheFingerInTheArea) {
  TouchDragger* dragger = Make(10.0f, 0.5f);
  struct Step {
    Frame frame;
    // The expected state after the frame. Leaving the area keeps both flags, and the drag goes on
    // when the finger returns. Its movement then is (-200,0), from 400 to 200: it counts from the
    // finger's last place and not from the last reported point at 150.
    bool isTouch;
    bool moving;
  } steps[] = {{{"d 100 100", ""}, true, false},
               {{"-", ""}, true, false},
               {{"m 150 100", "Begin(150,100)"}, true, true},
               {{"m 400 100", ""}, true, true},  // outside the area: nothing changes
               {{"m 200 100", "Drag(200,100 -200,0)"}, true, true},
               {{"u", "End(200,100 0,0)"}, false, false}};
  // The steps run one at a time so that the flags can be read between frames.
  for (const Step& s : steps) {
    Run(dragger, {s.frame}, s.frame.step);
    EXPECT_EQ(dragger->IsTouch(), s.isTouch) << s.frame.step;
    EXPECT_EQ(dragger->IsMoving(), s.moving) << s.frame.step;
  }
}

TEST_F(TouchDraggerTest, TheThresholdFollowsTheScreenDensityOnce) {
  struct Case {
    float dpi;
    float threshold;
    float scaled;
  } cases[] = {{320.0f, 10.0f, 20.0f}, {120.0f, 10.0f, 10.0f}, {0.0f, 10.0f, 10.0f}, {480.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    // The density has to be set before the dragger is made, because the scaling is applied when it
    // starts.
    Screen::SetDpi(c.dpi);
    TouchDragger* dragger = Make(c.threshold);
    EXPECT_FLOAT_EQ(dragger->GetBeginDragThreshold(), c.scaled) << c.dpi;
    DestroyImmediate(&dragger->GetSceneObject());
  }
  // At 320 dpi a move of 15 pixels is still a tap; at 120 dpi it is a drag.
  Screen::SetDpi(320.0f);
  TouchDragger* dense = Make();
  // Measured from the press at 100, a move of 15 stays under the scaled threshold of 20 and one of
  // 21 passes it. Below, at 120 dpi, the threshold is still 10, so 15 is enough.
  Run(dense, {{"d 100 100", ""}, {"m 115 100", ""}, {"m 121 100", "Begin(121,100)"}, {"u", "End(121,100 0,0)"}},
      "320 dpi");
  DestroyImmediate(&dense->GetSceneObject());
  Screen::SetDpi(120.0f);
  Run(Make(), {{"d 100 100", ""}, {"m 115 100", "Begin(115,100)"}, {"u", "End(115,100 0,0)"}}, "120 dpi");
}

TEST_F(TouchDraggerTest, TheAreaIsRecomputedOnlyWhenAFractionChanges) {
  Screen::SetSize(540, 960);
  TouchDragger* dragger = Make(10.0f, 0.5f);
  EXPECT_TRUE(dragger->IsRectCreated());
  // Half of 540 is 270, over the full height. The rectangle is ready before a frame has run.
  EXPECT_EQ(dragger->GetRect(), Rect(0, 0, 270, 960));
  Screen::SetSize(1080, 1920);  // not followed by itself
  // Setting the value it already has does not discard the rectangle, so the area still fits the
  // old screen size.
  dragger->SetWidth(0.5f);
  EXPECT_TRUE(dragger->IsRectCreated());
  EXPECT_EQ(dragger->GetRect(), Rect(0, 0, 270, 960));
  dragger->SetWidth(0.25f);
  dragger->SetStartX(0.5f);
  dragger->SetStartY(0.5f);
  // The changed fractions have only marked the rectangle as out of date; the setters do not
  // compute it.
  EXPECT_FALSE(dragger->IsRectCreated());
  PlayerLoop::Step(1.0f / 60.0f);  // the next check computes it
  EXPECT_TRUE(dragger->IsRectCreated());
  // On the 1080 x 1920 screen the start is half of each side, (540, 960), and the width is a
  // quarter of 1080, 270. The height fraction was never changed, so it is the full 1920.
  EXPECT_EQ(dragger->GetRect(), Rect(540, 960, 270, 1920));
  // The top edge is measured from the top of the screen: y 960 from the top is 960 from the bottom.
  Run(dragger, {{"d 600 959", ""}, {"u", "Tap(600,959)"}}, "inside the lower right quarter");
  // The third frame is needed because a touch lifted outside the area could still be reported in
  // the first frame without touches.
  Run(dragger, {{"d 600 961", ""}, {"u", ""}, {"-", ""}}, "just above it");
}

TEST_F(TouchDraggerTest, TheCheckerAnswersForTheFirstTouchInItsArea) {
  auto* checker = SceneObject::Create("Checker")->AddComponent<TouchChecker>();
  checker->SetWidth(0.5f);
  // Unlike the dragger, the checker answers false as soon as the finger is outside its left 270
  // pixels. IsBeginTouch is true only in the frame of the press: coming back in at 200 is a touch
  // again but not a beginning.
  struct Step {
    const char* op;
    Vector2 at;
    bool isTouch;
    bool isBegin;
  } steps[] = {{"-", {}, false, false},         {"d", {100, 100}, true, true},  {"-", {}, true, false},
               {"m", {400, 100}, false, false}, {"m", {200, 100}, true, false}, {"u", {200, 100}, false, false},
               {"d", {300, 100}, false, false}};
  for (const Step& s : steps) {
    std::string op = s.op;
    // Each event carries the position of its own step, so unlike in Run a lift has to repeat where
    // the finger was.
    if (op != "-")
      Input::QueueEvent({EPointerSource::Touch, 0,
                         op == "d"   ? EPointerAction::Down
                         : op == "m" ? EPointerAction::Move
                                     : EPointerAction::Up,
                         s.at});
    PlayerLoop::Step(1.0f / 60.0f);
    EXPECT_EQ(checker->IsTouch(), s.isTouch) << s.op << " " << s.at.x;
    EXPECT_EQ(checker->IsBeginTouch(), s.isBegin) << s.op << " " << s.at.x;
  }
}

// A panel over the top 100 pixels of the 540 x 960 screen, with the world's event system.
class TouchOverUiTest : public TouchDraggerTest {
 protected:
  // Runs after the base fixture is built, so the world these objects belong to already exists.
  TouchOverUiTest() {
    Screen::SetSize(540, 960);
    auto* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* panel = SceneObject::Create("Panel", &canvas->GetTransform());
    auto* rt = panel->AddComponent<RectTransform>();
    // With anchors and pivot all at the bottom left corner, position and size are plain pixels:
    // the panel covers y 860 to 960.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({0, 860});
    rt->SetSizeDelta({540, 100});
    // The image gives the panel something for a pointer to hit; the rectangle alone draws nothing.
    panel->AddComponent<Image>();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
};

TEST_F(TouchOverUiTest, TouchesOverTheUserInterfaceDriveNothing) {
  // The scripts use y 900 for a point on the panel and y 100 or 500 for points off it. A drag
  // lifted on the panel raises no End, unlike one lifted outside the active area. A finger pressed
  // on the panel begins a drag in the frame it slides off, and the press itself is never reported.
  // After a pause the movement covers the hidden part too: from (200,900) to (250,100) is
  // (50,-800).
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  } cases[] = {
      {"a drag that slides onto the panel pauses and drags on when it comes back",
       {{"d 100 100", ""},
        {"m 150 100", "Begin(150,100)"},
        {"m 200 900", ""},
        {"m 250 100", "Drag(250,100 50,-800)"},
        {"u", "End(250,100 0,0)"}}},
      {"a drag lifted over the panel closes with no callback",
       {{"d 100 100", ""}, {"m 150 100", "Begin(150,100)"}, {"m 200 900", ""}, {"u", ""}, {"-", ""}, {"-", ""}}},
      {"a touch begun on the panel is not seen",
       {{"d 100 900", ""}, {"m 100 500", "Begin(100,500)"}, {"u", "End(100,500 0,0)"}}},
  };
  for (const Case& c : cases) {
    TouchDragger* dragger = Make();
    Run(dragger, c.frames, c.name);
    EXPECT_FALSE(dragger->IsTouch()) << c.name;
    // Removed at once, so no extra frame is needed before the next case.
    DestroyImmediate(&dragger->GetSceneObject());
  }
}

// The finger held over the panel clears IsTouch; the drag itself is kept. A game that fires when
// IsTouch clears therefore fires when a drag slides onto a panel.
TEST_F(TouchOverUiTest, IsTouchClearsOverThePanelWhileTheDragIsKept) {
  TouchDragger* dragger = Make();
  Run(dragger, {{"d 100 100", ""}, {"m 150 100", "Begin(150,100)"}}, "down");
  EXPECT_TRUE(dragger->IsTouch());
  Run(dragger, {{"m 200 900", ""}}, "onto the panel");
  // Losing the touch while still moving happens over a panel only; outside the active area IsTouch
  // stays set. Code that waits for the end of a drag should therefore use OnEndDrag or IsMoving.
  EXPECT_FALSE(dragger->IsTouch());
  EXPECT_TRUE(dragger->IsMoving());
  Run(dragger, {{"-", ""}}, "held there");
  EXPECT_FALSE(dragger->IsTouch());

  // Created while the finger is already resting on the panel, so it starts without having seen the
  // press.
  auto* checker = SceneObject::Create("Checker")->AddComponent<TouchChecker>();
  EXPECT_FALSE(checker->IsTouch()) << "the checker ignores it too";
  // The drag goes on without a second Begin, and its movement is the finger's whole way back from
  // y 900 to 300.
  Run(dragger, {{"m 200 300", "Drag(200,300 0,-600)"}}, "back");
  EXPECT_TRUE(dragger->IsTouch());
  EXPECT_TRUE(checker->IsTouch());
}

TEST_F(TouchOverUiTest, TheHelperBindsOnceUntilReset) {
  PlayerLoop::Step(1.0f / 60.0f);  // the canvas lays out
  Touch touch;
  // A hand-made touch is enough, since the helper is asked directly and no input event is queued.
  touch.position = {270, 900};
  EXPECT_TRUE(framework::HelperTouch::IsPointerOverUI(touch));
  // The first question has bound the helper to the event system that was current at that moment.
  EXPECT_EQ(framework::HelperTouch::GetEventSystem(), EventSystem::Current());
  touch.position = {270, 500};
  EXPECT_FALSE(framework::HelperTouch::IsPointerOverUI(touch));
  // Its event system gone, the bound helper sees no user interface until it binds again.
  DestroyImmediate(&EventSystem::Current()->GetSceneObject());
  touch.position = {270, 900};
  EXPECT_FALSE(framework::HelperTouch::IsPointerOverUI(touch));
  auto* next = SceneObject::Create("Next")->AddComponent<EventSystem>();
  // A new event system alone does not change the answer, because the helper looks for one only
  // when it is not bound. Code that replaces the event system has to call ResetAll before asking
  // again.
  EXPECT_FALSE(framework::HelperTouch::IsPointerOverUI(touch)) << "still bound to the old one";
  framework::HelperTouch::ResetAll();
  EXPECT_TRUE(framework::HelperTouch::IsPointerOverUI(touch));
  EXPECT_EQ(framework::HelperTouch::GetEventSystem(), next);
}

}  // namespace
