/*
 * Answers whether a touch lands on a user-interface element by raycasting at its position. The
 * bound event system, the flag and the result list live in one state object fetched from the
 * current world. The first test binds by itself if nothing was bound before, and ResetAll drops
 * the binding so that a later Init or test can take another.
 */
#include "framework/raycast/HelperTouch.h"

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace framework {

namespace {

struct HelperTouchState {
  bool isInitialized = false;
  engine::Ref<engine::EventSystem> eventSystem;
  engine::Vector2 position;               // the pointer record: where the last test looked
  std::vector<engine::Graphic*> results;  // reused, so that a test allocates nothing once warm
};

HelperTouchState& S() { return engine::World::Current().Get<HelperTouchState>(); }

}  // namespace

void HelperTouch::Init(engine::EventSystem* eventSystem) {
  HelperTouchState& s = S();
  if (s.isInitialized) return;
  s.eventSystem = eventSystem;
  s.isInitialized = true;
  s.position = engine::Vector2::Zero();
  s.results.clear();
}

bool HelperTouch::IsInitialized() { return S().isInitialized; }

engine::EventSystem* HelperTouch::GetEventSystem() { return S().eventSystem.Get(); }

bool HelperTouch::IsPointerOverUI(const engine::Touch& touch) {
  HelperTouchState& s = S();
  if (!s.isInitialized) Init(engine::EventSystem::Current());
  // Init sets the flag even for a null event system, so later tests stop here until ResetAll
  // allows a new binding.
  if (!s.eventSystem) return false;
  s.position = touch.position;
  s.results.clear();
  engine::EventSystem::RaycastAll(s.position, s.results);
  return !s.results.empty();
}

void HelperTouch::ResetAll() {
  HelperTouchState& s = S();
  s.isInitialized = false;
  s.eventSystem = nullptr;
}

}  // namespace framework
