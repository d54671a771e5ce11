/*
 * Checks how pointer events and input scripts turn into the touches of a frame. Events are queued
 * by Send or come due by a script's clock, and they show only once PlayerLoop::Step has made the
 * next frame. Most tests then compare Frame(), which writes the touches as text. Each test starts
 * in a fresh World, and NewWorld gives the same in the middle of one, so no finger stays down from
 * before.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// Owns the world that the static Input calls act on, so the tests need no setup of their own.
class InputTest : public ::testing::Test {
 protected:
  InputTest() { NewWorld(); }
  // Drops the test's world and starts from a new one with the input system in it.
  void NewWorld() {
    _world.reset();
    _world.emplace();
  }

  std::optional<World> _world;

  // The ASSERT leaves this helper only: after a script that does not parse, the test is marked as
  // failed but goes on with nothing playing.
  static void Play(const char* text) {
    auto script = InputScript::Parse(text);
    ASSERT_TRUE(script.has_value());
    Input::PlayScript(*script);
  }
  // "<finger>:<phase>" for every touch of the frame.
  static std::string Frame() {
    // Indexed by the value of the phase, so the order must follow the enum, and a new phase needs
    // a name here or the lookup runs past the end.
    static const char* NAMES[] = {"Began", "Moved", "Stationary", "Ended", "Cancelled"};
    std::string s;
    for (const Touch& t : Input::Touches()) {
      if (!s.empty()) s += ' ';
      s += std::to_string(t.fingerId) + ":" + NAMES[static_cast<int>(t.phase)];
    }
    return s;
  }
  // `id` is the back end's own number for the pointer, not the finger id that Input gives out:
  // touch 77 may show as finger 0.
  static void Send(EPointerSource source, std::int64_t id, EPointerAction action, Vector2 p) {
    Input::QueueEvent({source, id, action, p});
  }
};

TEST_F(InputTest, ScriptedDragGivesPhasesPositionsAndDeltas) {
  Play(
      "# a finger goes down, moves twice, holds still, lifts\n"
      "0.1 down 0 100 200\n"
      "0.2 move 0 110 205   # 10 right, 5 up\n"
      "0.3 move 0 130 205\n"
      "0.5 up   0\n");
  struct Expected {
    const char* frame;
    Vector2 position;
    Vector2 delta;
  };
  const Expected frames[] = {
      {"0:Began", {100, 200}, {0, 0}},      {"0:Moved", {110, 205}, {10, 5}}, {"0:Moved", {130, 205}, {20, 0}},
      {"0:Stationary", {130, 205}, {0, 0}}, {"0:Ended", {130, 205}, {0, 0}},
  };
  // The half step puts the frames at 0.05, 0.15, 0.25 s and so on, midway between the script's
  // times, so rounding cannot move an event into another frame. Nothing is due between 0.35 and
  // 0.45, which gives the Stationary frame.
  PlayerLoop::Step(0.05f);
  EXPECT_EQ(Input::TouchCount(), 0);
  for (const Expected& e : frames) {
    PlayerLoop::Step(0.1f);
    SCOPED_TRACE(e.frame);
    ASSERT_EQ(Frame(), e.frame);
    EXPECT_EQ(Input::GetTouch(0).position, e.position);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, e.delta);
  }
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "");
  EXPECT_FALSE(Input::IsScriptPlaying());
}

TEST_F(InputTest, TapLastsTwoFramesAndDragEndsAtItsTarget) {
  // Chosen so that both percentages come to 100: half of 200 and a quarter of 400.
  Screen::SetSize(200, 400);
  Play(
      "0 tap 0 50% 25%\n"
      "1 drag 0 0 0 100 0 0.4\n");
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "0:Began");
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 100));  // percentages of the screen
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "0:Ended");

  PlayerLoop::StepSeconds(0.8f, 0.1f);  // to t = 1.0
  EXPECT_EQ(Frame(), "0:Began");
  // The drag covers 100 in 0.4 s, so each step of 0.1 s moves it by 25. The tolerance takes up the
  // rounding of the summed steps.
  for (float x : {25.0f, 50.0f, 75.0f}) {
    PlayerLoop::Step(0.1f);
    EXPECT_EQ(Frame(), "0:Moved");
    EXPECT_NEAR(Input::GetTouch(0).position.x, x, 1e-3f);
    EXPECT_NEAR(Input::GetTouch(0).deltaPosition.x, 25.0f, 1e-3f);
  }
  PlayerLoop::Step(0.1f);  // t = 1.4: the last move and the lift
  // The frame shows only the end, but it must carry the last move as well: the position is the
  // target 100, not the 75 of the frame before.
  EXPECT_EQ(Frame(), "0:Ended");
  EXPECT_NEAR(Input::GetTouch(0).position.x, 100.0f, 1e-3f);
}

TEST_F(InputTest, FingersTakeTheLowestFreeIdAndMultiTouchOffTracksOnlyTheFirst) {
  Application::SetMultiTouchEnabled(true);
  Send(EPointerSource::Touch, 77, EPointerAction::Down, {1, 1});
  Send(EPointerSource::Mouse, 0, EPointerAction::Down, {2, 2});
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "0:Began 1:Began");
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Send(EPointerSource::Touch, 77, EPointerAction::Up, {1, 1});
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "0:Ended 1:Stationary");
  // Finger 0 was kept through the frame that showed its end and is free from this one on. The new
  // touch takes that id but is listed second, so a place in the list is not a finger id.
  Send(EPointerSource::Touch, 78, EPointerAction::Down, {3, 3});
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "1:Stationary 0:Began");  // finger 0 is free again

  NewWorld();  // multi-touch back off
  Send(EPointerSource::Touch, 1, EPointerAction::Down, {1, 1});
  Send(EPointerSource::Touch, 2, EPointerAction::Down, {5, 5});
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "0:Began");
  // Touch 2 was turned away at its Down, so its move and lift must be dropped and not fall to
  // finger 0. The cancel queued behind them still arrives in the same frame.
  Send(EPointerSource::Touch, 2, EPointerAction::Move, {6, 6});
  Send(EPointerSource::Touch, 2, EPointerAction::Up, {6, 6});
  Send(EPointerSource::Touch, 1, EPointerAction::Cancel, {1, 1});
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "0:Cancelled");
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "");
}

TEST_F(InputTest, EventsAfterAnEndWaitForTheNextFrame) {
  // Down, up and down again between two frames: the first touch begins, ends, then the next begins.
  Send(EPointerSource::Touch, 5, EPointerAction::Down, {0, 0});
  // The lift is held back too, not just the second down. Applied in the frame of the first down,
  // it would end the touch before any frame had shown it, and a quick tap would be lost.
  Send(EPointerSource::Touch, 5, EPointerAction::Up, {0, 0});
  Send(EPointerSource::Touch, 5, EPointerAction::Down, {9, 9});
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "0:Began");
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "0:Ended");
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Frame(), "0:Began");
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(9, 9));
}

TEST_F(InputTest, MalformedScriptLinesAreReportedWithTheirNumber) {
  // One fault each: an unknown action, a time that is no number, a negative finger, a missing
  // coordinate, a drag without its duration, and an up with a value too many.
  const char* bad[] = {"0 jump 0 1 1", "x down 0 1 1", "0 down -1 1 1", "0 down 0 1", "0 drag 0 1 1 2 2", "0 up 0 5"};
  for (const char* line : bad) {
    LogCapture log;
    std::string text = std::string("0 down 0 1 1\n") + line + "\n";
    EXPECT_FALSE(InputScript::Parse(text, "t.txt").has_value()) << line;
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "t.txt:2:")) << line;
  }
  auto ok = InputScript::Parse("  # only a comment\n\n2 up 0\n1 down 0 1 1\n");
  ASSERT_TRUE(ok.has_value());
  ASSERT_EQ(ok->Steps().size(), 2u);
  EXPECT_EQ(ok->Steps()[0].action, EScriptAction::Down);  // kept in time order
  EXPECT_DOUBLE_EQ(ok->Duration(), 2.0);
}

TEST_F(InputTest, LinesInAnyOrderAreSortedStablyAndAFolderIsNoScript) {
  // Finger 0 goes down and up at the same time, 0. A sort that did not keep equal times in file
  // order could put the up first, and the finger would then stay down.
  auto script = InputScript::Parse("1 down 1 1 1\n0 down 0 1 1\n1 up 1\n0.5 move 0 2 2\n0 up 0\n");
  ASSERT_TRUE(script.has_value());
  std::string order;
  for (const InputScriptStep& step : script->Steps())
    order += std::to_string(step.finger) + (step.action == EScriptAction::Down ? "d "
                                            : step.action == EScriptAction::Up ? "u "
                                                                               : "m ");
  EXPECT_EQ(order, "0d 0u 0m 1d 1u ");  // by time; equal times in file order

  LogCapture log;
  // On POSIX systems a folder can be opened for reading and fails only at the read, so it needs an
  // error of its own.
  EXPECT_FALSE(InputScript::Load(::testing::TempDir()).has_value());
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "is a folder"));
}

// Whatever moves finger 0 (the mouse, a touch screen, a script) is the left button as well.
TEST_F(InputTest, TheLeftButtonIsFingerZeroFromEveryBackEnd) {
  for (EPointerSource source : {EPointerSource::Mouse, EPointerSource::Touch, EPointerSource::Script}) {
    SCOPED_TRACE(static_cast<int>(source));
    NewWorld();
    if (source == EPointerSource::Script) {
      Play("0 tap 0 10 20\n");
    } else {
      // Queued together, the two events spread over two frames just as the script's tap does, so
      // the checks below serve all three sources. The id 3 still becomes finger 0.
      Send(source, 3, EPointerAction::Down, {10, 20});
      Send(source, 3, EPointerAction::Up, {10, 20});
    }
    PlayerLoop::Step(0.1f);
    EXPECT_EQ(Frame(), "0:Began");
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 20));
    PlayerLoop::Step(0.1f);
    EXPECT_EQ(Frame(), "0:Ended");
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    PlayerLoop::Step(0.1f);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
  }
}

// Asking past the last touch logs an error and goes on. The touch returned has finger 0, which
// looks like a real finger, so callers have to check TouchCount first.
TEST_F(InputTest, GetTouchOutOfRangeLogsAnError) {
  LogCapture log;
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(log.Count(ELogLevel::Error), 1);
}

}  // namespace
