/*
 * Maps a value in a range to anchors on the fill and handle, and a pointer position back to a
 * value. Changes to the value or range go through Set, which clamps, stores, redraws and raises
 * the event only for a real change. Presses and drags run the other way: FollowPointer turns the
 * point into a fraction of the track and hands it to SetNormalizedValue.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clamped(float v) const {
  // Sorting the ends lets a range run backwards, such as minimum 10 and maximum 0.
  float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (_wholeNumbers) v = std::nearbyint(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Clamped(v);
  if (v == _value) {
    // The range may have changed though the value has not: raising the maximum from 10 to 20 at
    // value 5 moves the fill from 0.5 to 0.25, with no event.
    UpdateVisuals();
    return;
  }
  // Stored and shown before the event, so a listener that calls GetValue sees the new value.
  _value = v;
  UpdateVisuals();
  if (notify) _onValueChanged.Raise(_value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetMinValue(float v) {
  _minValue = v;
  Set(_value, true);
}
void Slider::SetMaxValue(float v) {
  _maxValue = v;
  Set(_value, true);
}
void Slider::SetWholeNumbers(bool on) {
  _wholeNumbers = on;
  Set(_value, true);
}
void Slider::SetDirection(EDirection d) {
  _direction = d;
  UpdateVisuals();
}
void Slider::SetFillRect(RectTransform* r) {
  _fillRect = Ref<RectTransform>(r);
  UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
  _handleRect = Ref<RectTransform>(r);
  UpdateVisuals();
}

float Slider::GetNormalizedValue() const {
  // An empty range would divide by zero, so it counts as 0.
  if (_maxValue == _minValue) return 0.0f;
  return Mathf::Clamp01((_value - _minValue) / (_maxValue - _minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(_minValue + (_maxValue - _minValue) * Mathf::Clamp01(n)); }

void Slider::UpdateVisuals() {
  float n = GetNormalizedValue();
  bool vertical = _direction == EDirection::BottomToTop || _direction == EDirection::TopToBottom;
  bool reverse = _direction == EDirection::RightToLeft || _direction == EDirection::TopToBottom;
  int axis = vertical ? 1 : 0;
  if (RectTransform* fill = _fillRect.Get()) {
    Vector2 min = fill->GetAnchorMin(), max = fill->GetAnchorMax();
    // The other axis keeps its anchors. RightToLeft at n = 0.25 fills from 0.75 to 1, and the
    // handle sits at 0.75.
    min[axis] = reverse ? 1.0f - n : 0.0f;
    max[axis] = reverse ? 1.0f : n;
    fill->SetAnchorMin(min);
    fill->SetAnchorMax(max);
  }
  if (RectTransform* handle = _handleRect.Get()) {
    Vector2 min = handle->GetAnchorMin(), max = handle->GetAnchorMax();
    min[axis] = max[axis] = reverse ? 1.0f - n : n;
    handle->SetAnchorMin(min);
    handle->SetAnchorMax(max);
  }
}

void Slider::FollowPointer(Vector2 screenPoint) {
  RectTransform* track = nullptr;
  // The fill's anchors are fractions of its parent, so measuring along that parent puts the fill's
  // edge under the pointer. The slider's own rectangle is the fallback.
  if (RectTransform* fill = _fillRect.Get()) track = fill->GetParentRect();
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  Rect r = track->GetRect();
  Vector3 local = track->GetTransform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
  bool vertical = _direction == EDirection::BottomToTop || _direction == EDirection::TopToBottom;
  bool reverse = _direction == EDirection::RightToLeft || _direction == EDirection::TopToBottom;
  float extent = vertical ? r.height : r.width;
  if (extent <= 0) return;
  // With r.x = -100 and a width of 200, local.x = 50 gives 0.75, or 0.25 when reversed. Points
  // beyond the track are clamped by SetNormalizedValue.
  float n = vertical ? (local.y - r.y) / extent : (local.x - r.x) / extent;
  SetNormalizedValue(reverse ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable()) FollowPointer(data.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& data) {
  if (IsActiveAndEnabled() && IsInteractable()) FollowPointer(data.position);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Assigned directly instead of through Set, so bringing the value into range here raises no
  // event.
  _value = Clamped(_value);
  UpdateVisuals();
}

void Slider::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("_fillRect", _fillRect);
  v("_handleRect", _handleRect);
  v("_direction", _direction);
  v("_minValue", _minValue);
  v("_maxValue", _maxValue);
  v("_wholeNumbers", _wholeNumbers);
  v("_value", _value);
}

}  // namespace engine
