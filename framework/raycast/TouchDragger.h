#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Vector2.h"
#include "engine/input/Touch.h"
#include "framework/raycast/TouchArea.h"

namespace framework {

// Watches the first touch and turns it into drag callbacks: a drag begins once the finger has
// travelled the threshold from where it went down, moves, and ends; a touch that ends without
// becoming a drag is a tap (OnDoubleTouch). IsTouch tells that a finger is down in the active area
// and not over the user interface. Only touch 0 is ever read (the mouse is finger 0 on a desktop).
//
// A touch that slides onto a user-interface element clears IsTouch but keeps its drag: coming back
// it drags on, lifted over the element it closes with no callback.
class TouchDragger : public engine::Component {
  HN_TYPE(TouchDragger, engine::Component)

  // Raising an event with no subscriber is safe.
  engine::Event<engine::Vector2> OnBeginDrag;
  engine::Event<engine::Vector2, engine::Vector2> OnDragging;  // position, delta since the last frame
  engine::Event<engine::Vector2, engine::Vector2> OnEndDrag;
  engine::Event<engine::Vector2> OnDoubleTouch;

  bool IsTouch() const { return _isTouch; }
  // Dragging: the current touch went past the threshold.
  bool IsMoving() const { return _moving; }
  engine::ETouchPhase GetLastTouchPhase() const { return _lastTouchPhase; }
  // The threshold in pixels on this screen: the field rescaled for the density when created.
  float GetBeginDragThreshold() const { return _threshold; }

  float GetStartX() const { return _area.GetStartX(); }
  float GetStartY() const { return _area.GetStartY(); }
  float GetWidth() const { return _area.GetWidth(); }
  float GetHeight() const { return _area.GetHeight(); }
  void SetStartX(float v) { _area.SetStartX(v); }
  void SetStartY(float v) { _area.SetStartY(v); }
  void SetWidth(float v) { _area.SetWidth(v); }
  void SetHeight(float v) { _area.SetHeight(v); }
  bool IsRectCreated() const { return _area.IsRectCreated(); }
  const engine::Rect& GetRect() { return _area.GetRect(); }

  void Fields(engine::FieldVisitor& v) override;

  // Before the components that act on the finger (at 0), so that they see a touch in the frame it
  // is read: the gunslinger aims in the frame the finger goes down.
  static constexpr int EXECUTION_ORDER = -100;
  int ExecutionOrder() const override { return EXECUTION_ORDER; }

  // Per-scene fields: the area (fractions of the screen), the threshold in pixels at 160 dpi
  // (rescaled once for the density when the component is created), and whether the touch is read
  // each physics step instead of each frame.
  TouchArea _area;
  float _beginDragThreshold = 10.0f;
  bool _usePhysicsStep = false;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnPhysicsStep() override;

 private:
  void CheckTouch();
  void HandleTouch(const engine::Touch& touch);
  void CheckAndResetAll();
  void ResetAll();

  float _threshold = 10.0f;
  bool _isTouch = false;
  engine::ETouchPhase _lastTouchPhase = engine::ETouchPhase::Ended;
  engine::Vector2 _beginPosition;
  engine::Vector2 _lastPosition;
  bool _moving = false;
};

}  // namespace framework
