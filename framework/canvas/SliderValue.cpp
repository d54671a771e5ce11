/*
 * Writes a slider's value into a text, once on enabling and then on each change until disabling
 * drops the subscription.
 */
#include "framework/canvas/SliderValue.h"

#include "engine/core/Format.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace framework {

void SliderValue::OnCreate() { _slider = engine::Ref<engine::Slider>(GetComponent<engine::Slider>()); }

void SliderValue::OnEnable() {
  engine::Slider* slider = _slider.Get();
  if (!slider) return;
  // The value may have moved while no subscription was held, so the label is refreshed before
  // listening starts.
  HandleValueChanged(slider->GetValue());
  _valueChanged = slider->OnValueChanged().Subscribe(this, &SliderValue::HandleValueChanged);
}

void SliderValue::OnDisable() { _valueChanged.Reset(); }

void SliderValue::HandleValueChanged(float value) {
  if (engine::Text* text = _text.Get()) text->SetText(engine::Format(_format, value));
}

void SliderValue::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_text", _text);
  v("_format", _format);
}

}  // namespace framework
