/*
 * Reads touch 0 on request and combines three tests: not over the user interface, in a fitting
 * phase, and inside the area. Both public queries run through Check and differ only in the phases
 * they accept.
 */
#include "framework/raycast/TouchChecker.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "framework/raycast/HelperTouch.h"

namespace framework {

void TouchChecker::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_startX", _area._startX);
  v("_startY", _area._startY);
  v("_width", _area._width);
  v("_height", _area._height);
}

bool TouchChecker::IsTouch() { return Check(false); }
bool TouchChecker::IsBeginTouch() { return Check(true); }

bool TouchChecker::Check(bool beginOnly) {
  if (!_area.IsRectCreated()) _area.CreateRect();
  // Must come before the read of element 0, which does not exist without a touch.
  if (engine::Input::TouchCount() == 0) return false;
  const engine::Touch& touch = engine::Input::Touches()[0];
  if (HelperTouch::IsPointerOverUI(touch)) return false;
  const bool phaseOk = beginOnly
                           ? touch.phase == engine::ETouchPhase::Began
                           : touch.phase != engine::ETouchPhase::Ended && touch.phase != engine::ETouchPhase::Cancelled;
  return phaseOk && _area.Contains(touch.position);
}

}  // namespace framework
