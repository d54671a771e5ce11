#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/Touch.h"

namespace engine {

// Touches and the mouse as the current world's frame sees them. Back ends (SDL, a scripted input file, tests) queue
// raw pointer events at any time on the main thread; the input system turns them into touches once
// per frame, in EarlyUpdate:
//
//   - a touch that ended or was cancelled in the previous frame is gone;
//   - a pointer going down makes a touch that is `Began` in this frame, with the lowest free finger
//     id (the mouse's left button is a finger like any other, finger 0 when nothing else is down);
//   - a touch whose position changed is `Moved`, one that kept it `Stationary`;
//   - a pointer going up makes its touch `Ended` (`Cancelled` when the back end cancelled it). A touch
//     always lives for at least one frame: an up that arrives in the frame its touch began is kept
//     for the next frame, so a quick tap is seen as `Began`, then `Ended`.
//
// With multi-touch off (Application::MultiTouchEnabled) only the first finger down is tracked;
// fingers that go down while it is held are ignored until they lift.
//
// Every back end ends up in this one list of touches, so whatever reads touches (or the left
// button) sees the mouse, a touch screen and a scripted input file alike. The left mouse button is
// finger 0: held while finger 0 is down, pressed in the frame it begins, released in the frame it
// ends, and MousePosition follows it; on a desktop with only the mouse, that is the mouse itself.
class Input {
 public:
  static int TouchCount();
  // The touch at `index` (0 .. TouchCount() - 1); a default touch, with an error logged, otherwise.
  static Touch GetTouch(int index);
  static std::span<const Touch> Touches();
  static bool TouchSupported() { return true; }

  // Mouse buttons 0 (left: finger 0, see above), 1 (right), 2 (middle): held, pressed in this
  // frame, released in this frame.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Where the mouse pointer last was, or finger 0 while it is on the screen.
  static Vector2 MousePosition();

  // Back ends call these; the events take effect at the next frame's input update.
  static void QueueEvent(const PointerEvent& event);
  // Button presses of the mouse other than the left one, which is a touch (others are ignored).
  static void QueueMouseButton(int button, bool down);

  // Plays a scripted input file from now on (replacing one that is playing).
  static void PlayScript(InputScript script);
  static bool IsScriptPlaying();
  static void StopScript();

  // What the world's Input system (EngineSystems.h) runs each frame.
  static void Update();
  // Drops every touch, queued event and script.
  static void Reset();

 private:
  struct Tracked {
    EPointerSource source;
    std::int64_t id;
    Touch touch;
    Vector2 previous;
    bool changedThisFrame;
  };
  struct Ignored {
    EPointerSource source;
    std::int64_t id;
  };
  struct MouseButtons {
    bool held = false;
    bool down = false;
    bool up = false;
  };

  static void Apply(const PointerEvent& e, std::vector<PointerEvent>& deferred);
  static int LowestFreeFinger();

  // The current world's touches, queues and script.
  struct State;
  static State& S();
  static const bool PROVIDED;
};

}  // namespace engine
