#pragma once
#include "engine/input/Touch.h"

namespace engine {
class EventSystem;
}

namespace framework {

// Tells whether a touch lies over a user-interface element, so that touches on buttons and panels
// never drive the game. Bound once to an event system of the current world (the world's current
// one when nothing was bound), with one reusable list of raycast results. Without an event system
// no touch counts as over the user interface: nothing there would take it.
class HelperTouch {
 public:
  // Binds to `eventSystem`, once; later calls do nothing until ResetAll.
  static void Init(engine::EventSystem* eventSystem);
  static bool IsInitialized();
  static engine::EventSystem* GetEventSystem();
  // Raycasts every user-interface element at the touch's position: true when anything is there.
  static bool IsPointerOverUI(const engine::Touch& touch);
  // Forgets the binding, so that the next test binds again to the then-current event system.
  static void ResetAll();
};

}  // namespace framework
