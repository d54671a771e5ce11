/*
 * Counts game time while pressed and raises events from the update. A press only sets a flag; the
 * update adds up the time, and a release or ResetAll puts all the state back through Clear.
 */
#include "framework/canvas/HoldingButton.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace framework {

void HoldingButton::OnPointerDown(engine::PointerEventData& data) {
  Selectable::OnPointerDown(data);
  _isPressing = true;
}

void HoldingButton::OnPointerUp(engine::PointerEventData& data) {
  Selectable::OnPointerUp(data);
  Clear();
}

void HoldingButton::ResetAll() { Clear(); }

void HoldingButton::Clear() {
  _isPressing = false;
  _timeFloat = 0.0f;
  _timeInt = 0;
  _isCompleted = false;
  Refresh();
}

void HoldingButton::Refresh() {
  if (engine::Text* text = _text.Get()) text->SetText(engine::Format(_format, _timeInt));
  if (engine::Image* image = _image.Get()) image->SetFillAmount(_holdingTime > 0 ? _timeFloat / _holdingTime : 1.0f);
}

void HoldingButton::OnUpdate() {
  Selectable::OnUpdate();
  // Completion stops the count until Clear, so one press completes at most once.
  if (!_isPressing || _isCompleted) return;
  const float t = _timeFloat + engine::Time::DeltaTime();
  _timeFloat = t;
  if (t >= _holdingTime) {
    // Set before the event, so handlers see IsCompleted as true and a ResetAll called from one is
    // not overwritten.
    _isCompleted = true;
    OnCompleted.Raise();
    return;
  }
  OnHoldingFloat.Raise(t);
  const auto n = static_cast<int>(std::floor(t));
  // A 3-second hold can report 1 and 2 but not 3, as completion has returned by then.
  if (n != _timeInt) {
    _timeInt = n;
    OnHoldingInt.Raise(n);
  }
}

void HoldingButton::Fields(engine::FieldVisitor& v) {
  Selectable::Fields(v);
  v("_holdingTime", _holdingTime);
  v("_text", _text);
  v("_format", _format);
  v("_image", _image);
}

}  // namespace framework
