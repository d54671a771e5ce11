/*
 * Runs a small state machine over touch 0, once per frame or once per physics step as the field
 * chooses. CheckTouch filters the touch by user interface and area, HandleTouch advances the state
 * and raises the events, and CheckAndResetAll closes an open touch when no touch is left or the
 * component is enabled or disabled. The last phase and position are stored so that such a close
 * can be reported without a current touch.
 */
#include "framework/raycast/TouchDragger.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "framework/raycast/HelperTouch.h"

namespace framework {

namespace {
bool IsClosed(engine::ETouchPhase phase) {
  return phase == engine::ETouchPhase::Ended || phase == engine::ETouchPhase::Cancelled;
}
}  // namespace

void TouchDragger::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_startX", _area._startX);
  v("_startY", _area._startY);
  v("_width", _area._width);
  v("_height", _area._height);
  v("_beginDragThreshold", _beginDragThreshold);
  v("_usePhysicsStep", _usePhysicsStep);
}

void TouchDragger::OnCreate() {
  // The field is the lower limit: with 10, a 320 dpi screen gives max(10, 20) = 20 pixels, and an
  // 80 dpi screen gives max(10, 5) = 10.
  _threshold = std::max(_beginDragThreshold, _beginDragThreshold * engine::Screen::Dpi() / 160.0f);
  _area.CreateRect();
}

void TouchDragger::OnEnable() { CheckAndResetAll(); }
void TouchDragger::OnDisable() { CheckAndResetAll(); }

void TouchDragger::OnUpdate() {
  if (!_usePhysicsStep) CheckTouch();
}

void TouchDragger::OnPhysicsStep() {
  if (_usePhysicsStep) CheckTouch();
}

void TouchDragger::CheckTouch() {
  if (!_area.IsRectCreated()) _area.CreateRect();
  if (engine::Input::TouchCount() == 0) {
    CheckAndResetAll();
    return;
  }
  const engine::Touch& touch = engine::Input::Touches()[0];
  if (HelperTouch::IsPointerOverUI(touch)) {
    _isTouch = false;
    return;
  }
  if (_area.Contains(touch.position)) HandleTouch(touch);
}

void TouchDragger::HandleTouch(const engine::Touch& touch) {
  _lastTouchPhase = touch.phase;
  _lastPosition = touch.position;
  switch (touch.phase) {
    case engine::ETouchPhase::Began:
      _isTouch = true;
      _beginPosition = touch.position;
      // With a threshold of zero the drag begins at touch-down, without waiting for a move.
      if (!(_threshold > 0.0f)) {
        _moving = true;
        OnBeginDrag.Raise(touch.position);
      }
      break;
    case engine::ETouchPhase::Moved:
      _isTouch = true;
      if (_moving) {
        OnDragging.Raise(touch.position, touch.deltaPosition);
      } else if (engine::Vector2::Distance(_beginPosition, touch.position) > _threshold) {
        // The move that crosses the threshold raises only OnBeginDrag; OnDragging starts with the
        // next move.
        _moving = true;
        OnBeginDrag.Raise(touch.position);
      }
      break;
    case engine::ETouchPhase::Stationary:
      _isTouch = true;
      break;
    case engine::ETouchPhase::Ended:
    case engine::ETouchPhase::Cancelled:
      if (_isTouch) {
        if (_moving)
          OnEndDrag.Raise(touch.position, touch.deltaPosition);
        else
          OnDoubleTouch.Raise(touch.position);
      }
      ResetAll();
      break;
  }
}

// ResetAll leaves _isTouch false and the phase at Ended, so calling this again without a new touch
// raises nothing.
void TouchDragger::CheckAndResetAll() {
  if (!IsClosed(_lastTouchPhase) && _isTouch) {
    if (_moving)
      OnEndDrag.Raise(_lastPosition, engine::Vector2::Zero());
    else
      OnDoubleTouch.Raise(_lastPosition);
  }
  ResetAll();
}

void TouchDragger::ResetAll() {
  _isTouch = false;
  _lastTouchPhase = engine::ETouchPhase::Ended;
  _beginPosition = engine::Vector2::Zero();
  _lastPosition = engine::Vector2::Zero();
  _moving = false;
}

}  // namespace framework
