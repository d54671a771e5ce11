/*
 * Tints a list of graphics by a toggle's state. Enabling sets the colour at once and then
 * subscribes; later changes reach the same Apply with a fade, until disabling ends the
 * subscription.
 */
#include "framework/canvas/ToggleColor.h"

#include "engine/core/Reflection.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"

namespace framework {

void ToggleColor::OnCreate() { _toggle = engine::Ref<engine::Toggle>(GetComponent<engine::Toggle>()); }

void ToggleColor::OnEnable() {
  engine::Toggle* toggle = _toggle.Get();
  if (!toggle) return;
  Apply(toggle->GetIsOn(), false);
  _valueChanged = toggle->OnValueChanged().Subscribe(this, &ToggleColor::HandleValueChanged);
}

void ToggleColor::OnDisable() { _valueChanged.Reset(); }

void ToggleColor::Apply(bool isOn, bool animate) {
  // The earlier fade ends first, or a quick second toggle would leave two tweens writing the same
  // colours.
  _sequence.Kill();
  const engine::Color target = isOn ? _onColor : _offColor;
  if (!animate) {
    for (const auto& g : _graphics)
      if (engine::Graphic* graphic = g.Get()) graphic->SetColor(target);
    return;
  }
  engine::TweenEngine::Init();
  _sequence = engine::TweenEngine::CreateSequence();
  for (const auto& g : _graphics) {
    // The lambdas hold their own Ref and test it on each call, since a graphic may go away during
    // the fade.
    engine::Ref<engine::Graphic> graphic = g;
    if (!graphic) continue;
    _sequence.Join(engine::TweenEngine::To([graphic] { return graphic ? graphic->GetColor() : engine::Color(); },
                                           [graphic](engine::Color c) {
                                             if (graphic) graphic->SetColor(c);
                                           },
                                           target, _tweenDuration));
  }
  engine::Ref<ToggleColor> self(this);
  // Ties the sequence to this component's existence through a Ref, not a bare pointer.
  _sequence.SetLink([self] { return static_cast<bool>(self); });
}

void ToggleColor::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_graphics", _graphics);
  v("_onColor", _onColor);
  v("_offColor", _offColor);
  v("_tweenDuration", _tweenDuration);
}

}  // namespace framework
