/*
 * Turns drags into content positions and keeps the content moving once the drag ends. The drag
 * handlers place the content from where the press began, while OnLateUpdate measures the speed
 * during the drag and afterwards applies the spring or the inertia. Both use Offset to find the
 * way back inside the limits and SetContentPosition to write the result and raise the event.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// How far content dragged `overStretching` past its edge shows: less and less, never past the view.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  float sign = overStretching < 0 ? -1.0f : 1.0f;
  // Dragging 200 past the edge of a view of 400 shows 400 * (1 - 1 / 1.275), about 86. However far
  // the drag goes, the result stays below the view's size.
  return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// Critically damped spring towards `target`, as game tweens do it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps an elasticity of 0 from dividing by zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) with a polynomial, which stays stable for long frames.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or passed the target: the value then lands on it and the speed
  // becomes 0. `dt` must be above 0 here, which OnLateUpdate checks.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}

}  // namespace

RectTransform* ScrollRect::GetViewport() const {
  if (RectTransform* v = _viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

// Drags are measured in the viewport's own units, so a scaled canvas does not change how closely
// the content follows the finger.
Vector2 ScrollRect::LocalPoint(Vector2 screenPoint) const {
  RectTransform* view = GetViewport();
  if (!view) return screenPoint;
  Vector3 p = view->GetTransform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
  return {p.x, p.y};
}

Rect ScrollRect::ViewBounds() const {
  RectTransform* view = GetViewport();
  return view ? view->GetRect() : Rect();
}

// Goes through world corners so that the content's scale and rotation count; the result is the box
// around them in the viewport's space.
Rect ScrollRect::ContentBounds() const {
  RectTransform* content = _content.Get();
  RectTransform* view = GetViewport();
  if (!content || !view) return {};
  auto corners = content->GetWorldCorners();
  const Transform& vt = view->GetTransform();
  Vector3 a = vt.InverseTransformPoint(corners[0]);
  float x0 = a.x, x1 = a.x, y0 = a.y, y1 = a.y;
  for (const Vector3& c : corners) {
    Vector3 p = vt.InverseTransformPoint(c);
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 ScrollRect::Offset(Vector2 delta) const {
  Vector2 offset;
  if (_movementType == EMovementType::Unrestricted) return offset;
  Rect content = ContentBounds(), view = ViewBounds();
  Vector2 min = content.Min() + delta, max = content.Max() + delta;
  for (int axis = 0; axis < 2; ++axis) {
    // A locked axis is not corrected, as SetContentPosition would drop the correction anyway.
    if (axis == 0 ? !_horizontal : !_vertical) continue;
    float vMin = view.Min()[axis], vMax = view.Max()[axis];
    // Content smaller than the view keeps to the view's start (top for vertical lists).
    float cMin = min[axis], cMax = max[axis];
    float size = cMax - cMin, viewSize = vMax - vMin;
    if (size < viewSize) {
      // In a view from 0 to 400, content 300 high belongs at 100 to 400, so a bottom edge at 50
      // gives an offset of 50.
      float anchor = axis == 1 ? vMax - size : vMin;
      offset[axis] = anchor - cMin;
    } else if (cMin > vMin) {
      // The content starts inside the view: at 30 to 1030 in a view from 0 to 400 it must go back
      // by 30.
      offset[axis] = vMin - cMin;
    } else if (cMax < vMax) {
      // The content ends too early: an end at 350 in a view up to 400 must move on by 50.
      offset[axis] = vMax - cMax;
    }
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* content = _content.Get();
  if (!content) return;
  Vector2 current = content->GetAnchoredPosition();
  if (!_horizontal) p.x = current.x;
  if (!_vertical) p.y = current.y;
  // Listeners hear of real moves only, and after the content has moved, so they read the new
  // position.
  if (p == current) return;
  content->SetAnchoredPosition(p);
  _onValueChanged.Raise(GetNormalizedPosition());
}

Vector2 ScrollRect::GetNormalizedPosition() const {
  Rect content = ContentBounds(), view = ViewBounds();
  Vector2 out;
  for (int axis = 0; axis < 2; ++axis) {
    float range = content.Size()[axis] - view.Size()[axis];
    // Content from -300 to 500 in a view from 0 to 400 has a range of 400 and stands at 300 / 400
    // = 0.75. Content that fits reports 0.
    out[axis] = range > 0 ? (view.Min()[axis] - content.Min()[axis]) / range : 0.0f;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
  RectTransform* content = _content.Get();
  if (!content) return;
  Rect c = ContentBounds(), view = ViewBounds();
  Vector2 p = content->GetAnchoredPosition();
  for (int axis = 0; axis < 2; ++axis) {
    float range = c.Size()[axis] - view.Size()[axis];
    // The inverse of the getter: 0.75 of a range of 400 puts the content's start 300 before the
    // view's. Values outside 0 to 1 are not clamped here.
    float targetMin = view.Min()[axis] - n[axis] * std::max(range, 0.0f);
    p[axis] += targetMin - c.Min()[axis];
  }
  SetContentPosition(p);
}

// A press stops content that is still coasting, before a drag has begun.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!IsActiveAndEnabled() || !_content) return;
  // Starts from the press and not from the current position, so the distance moved before the drag
  // was recognised is not lost.
  _pointerStart = LocalPoint(data.pressPosition);
  _contentStart = _content->GetAnchoredPosition();
  _previousPosition = _contentStart;
  _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!_dragging || !IsActiveAndEnabled() || !_content) return;
  Vector2 delta = LocalPoint(data.position) - _pointerStart;
  // Taken from the start of the drag each time, so rounding and edge corrections do not add up
  // over many events.
  Vector2 position = _contentStart + delta;
  // Offset measures the content where it stands now, so it needs the move from there.
  Vector2 offset = Offset(position - _content->GetAnchoredPosition());
  position += offset;
  // The position is on the edge by now; elastic movement lets part of the overshoot back out. The
  // offset points inwards, so subtracting moves outwards: an offset of -200 in a view of 400 ends
  // about 86 past the edge.
  if (_movementType == EMovementType::Elastic) {
    Rect view = ViewBounds();
    for (int axis = 0; axis < 2; ++axis)
      if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], view.Size()[axis]);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnDisable() {
  _dragging = false;
  _velocity = {};
}

void ScrollRect::OnLateUpdate() {
  RectTransform* content = _content.Get();
  if (!content) return;
  // Unscaled time keeps lists moving while the game's time is slowed or stopped.
  float dt = Time::UnscaledDeltaTime();
  if (dt <= 0) return;
  Vector2 position = content->GetAnchoredPosition();
  if (_dragging) {
    if (_inertia) {
      Vector2 v = (position - _previousPosition) / dt;
      // Blends towards the latest speed, by about a sixth per frame at 60 frames a second. One
      // uneven frame hardly matters, while holding still before lifting lets the speed die away.
      _velocity = Vector2::LerpUnclamped(_velocity, v, std::min(dt * 10.0f, 1.0f));
    }
    _previousPosition = position;
    return;
  }
  Vector2 offset = Offset({});
  if (offset == Vector2::Zero() && _velocity == Vector2::Zero()) return;
  for (int axis = 0; axis < 2; ++axis) {
    if (_movementType == EMovementType::Elastic && offset[axis] != 0) {
      // The spring works on a copy of the axis's speed and hands it back, so a fling past the edge
      // flows into the spring.
      float v = _velocity[axis];
      position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], v, _elasticity, dt);
      if (std::fabs(v) < 1.0f) v = 0;
      _velocity[axis] = v;
    } else if (_inertia) {
      // The power makes the slowing independent of the frame rate: at a rate of 0.135, a speed of
      // 1000 is 135 after one second, however many frames that took.
      _velocity[axis] *= std::pow(_decelerationRate, dt);
      // The decay alone would not reach zero for a long time; this lets the early return above
      // take effect.
      if (std::fabs(_velocity[axis]) < 1.0f) _velocity[axis] = 0;
      position[axis] += _velocity[axis] * dt;
    } else {
      _velocity[axis] = 0;
    }
  }
  if (_movementType == EMovementType::Clamped) {
    // Checked after the move, so that a fast fling ends on the edge and not beyond it.
    Vector2 o = Offset(position - content->GetAnchoredPosition());
    position += o;
  }
  SetContentPosition(position);
  _previousPosition = position;
}

void ScrollRect::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_content", _content);
  v("_viewport", _viewport);
  v("_horizontal", _horizontal);
  v("_vertical", _vertical);
  v("_movementType", _movementType);
  v("_elasticity", _elasticity);
  v("_inertia", _inertia);
  v("_decelerationRate", _decelerationRate);
}

RectTransform* ScrollRect::GetContent() const { return _content.Get(); }
void ScrollRect::SetContent(RectTransform* r) { _content = Ref<RectTransform>(r); }
void ScrollRect::SetViewport(RectTransform* r) { _viewport = Ref<RectTransform>(r); }

}  // namespace engine
