#pragma once
#include "engine/core/Component.h"
#include "framework/raycast/TouchArea.h"

namespace framework {

// A polled touch area: whether the first touch lies in it now, and whether it began there in this
// frame. Touches over the user interface count as outside. No per-frame work of its own.
class TouchChecker : public engine::Component {
  HN_TYPE(TouchChecker, engine::Component)

  // A touch is down (neither ended nor cancelled), not over the user interface, inside the area.
  bool IsTouch();
  // The same, in the first frame of the touch.
  bool IsBeginTouch();

  float GetStartX() const { return _area.GetStartX(); }
  float GetStartY() const { return _area.GetStartY(); }
  float GetWidth() const { return _area.GetWidth(); }
  float GetHeight() const { return _area.GetHeight(); }
  void SetStartX(float v) { _area.SetStartX(v); }
  void SetStartY(float v) { _area.SetStartY(v); }
  void SetWidth(float v) { _area.SetWidth(v); }
  void SetHeight(float v) { _area.SetHeight(v); }
  bool IsRectCreated() const { return _area.IsRectCreated(); }

  void Fields(engine::FieldVisitor& v) override;

  TouchArea _area;

 private:
  bool Check(bool beginOnly);
};

}  // namespace framework
