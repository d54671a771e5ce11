/*
 * Moves and tints a knob by a toggle's state. OnCreate finds the toggle and the knob's
 * RectTransform, which Apply relies on later. Enabling places the knob at once and then
 * subscribes; each change after that runs Apply with a tween.
 */
#include "framework/canvas/ToggleSlider.h"

#include "engine/core/Reflection.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace framework {

void ToggleSlider::OnCreate() {
  _toggle = engine::Ref<engine::Toggle>(GetComponent<engine::Toggle>());
  // Looked up once here: without a knob at creation the Ref stays empty, and Apply skips the
  // movement.
  if (engine::Graphic* knob = _slider.Get())
    _sliderRectTransform = engine::Ref<engine::RectTransform>(knob->GetRectTransform());
}

void ToggleSlider::OnEnable() {
  engine::Toggle* toggle = _toggle.Get();
  if (!toggle) return;
  Apply(toggle->GetIsOn(), false);
  _valueChanged = toggle->OnValueChanged().Subscribe(this, &ToggleSlider::HandleValueChanged);
}

void ToggleSlider::OnDisable() { _valueChanged.Reset(); }

void ToggleSlider::Apply(bool isOn, bool animate) {
  // Stops a running slide before new targets are written, so that two sequences never pull the
  // knob in different directions.
  _sequence.Kill();
  const engine::Vector2 position = isOn ? _onPosition : _offPosition;
  const engine::Color color = isOn ? _onColor : _offColor;
  engine::Graphic* knob = _slider.Get();
  engine::RectTransform* rt = _sliderRectTransform.Get();
  if (!animate) {
    if (rt) rt->SetAnchoredPosition(position);
    if (knob) knob->SetColor(color);
    return;
  }
  engine::TweenEngine::Init();
  _sequence = engine::TweenEngine::CreateSequence();
  engine::Ref<engine::RectTransform> rect = _sliderRectTransform;
  engine::Ref<engine::Graphic> graphic = _slider;
  // The tween's getter reads the knob's present position, so a toggle flipped halfway turns the
  // knob back from where it stands.
  if (rect)
    _sequence.Append(engine::TweenEngine::To([rect] { return rect ? rect->GetAnchoredPosition() : engine::Vector2(); },
                                             [rect](engine::Vector2 p) {
                                               if (rect) rect->SetAnchoredPosition(p);
                                             },
                                             position, _tweenDuration));
  // Joined, not appended, so the colour changes during the slide: at the default duration both
  // take 0.2 together, not 0.4 in turn.
  if (graphic)
    _sequence.Join(engine::TweenEngine::To([graphic] { return graphic ? graphic->GetColor() : engine::Color(); },
                                           [graphic](engine::Color c) {
                                             if (graphic) graphic->SetColor(c);
                                           },
                                           color, _tweenDuration));
  // The link's lambda outlives this call, so it holds a Ref that can tell when the component is
  // gone.
  engine::Ref<ToggleSlider> self(this);
  _sequence.SetLink([self] { return static_cast<bool>(self); });
}

void ToggleSlider::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_slider", _slider);
  v("_tweenDuration", _tweenDuration);
  v("_onPosition", _onPosition);
  v("_offPosition", _offPosition);
  v("_onColor", _onColor);
  v("_offColor", _offColor);
}

}  // namespace framework
