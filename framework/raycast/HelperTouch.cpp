#include "framework/raycast/HelperTouch.h"

#include "engine/core/World.h"

namespace framework {

namespace {

struct HelperTouchState {
  bool isInitialized = false;
};

HelperTouchState& S() { return engine::World::Current().Get<HelperTouchState>(); }

// The one call into the user interface: whether any element takes a raycast at `position`.
bool RaycastUI(engine::Vector2 position) {
  (void)position;
  return false;
}

}  // namespace

void HelperTouch::Init() {
  HelperTouchState& s = S();
  if (s.isInitialized) return;
  s.isInitialized = true;
}

bool HelperTouch::IsInitialized() { return S().isInitialized; }

bool HelperTouch::IsPointerOverUI(const engine::Touch& touch) {
  if (!S().isInitialized) Init();
  return RaycastUI(touch.position);
}

void HelperTouch::ResetAll() { S().isInitialized = false; }

}  // namespace framework
