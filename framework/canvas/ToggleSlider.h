#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/tween/Sequence.h"

namespace engine {
class Graphic;
class RectTransform;
class Toggle;
}  // namespace engine

namespace framework {

// Slides a knob after the toggle on its element: to `_onPosition` in `_onColor` while on, to
// `_offPosition` in `_offColor` while off (anchored positions), animated on a change and set at
// once when enabled.
class ToggleSlider : public engine::Component {
  HN_TYPE(ToggleSlider, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleValueChanged(bool isOn) { Apply(isOn, true); }
  void Apply(bool isOn, bool animate);

  engine::Ref<engine::Graphic> _slider;
  float _tweenDuration = 0.2f;
  engine::Vector2 _onPosition;
  engine::Vector2 _offPosition;
  engine::Color _onColor{1, 1, 1, 1};
  engine::Color _offColor{1, 1, 1, 1};
  engine::Ref<engine::Toggle> _toggle;
  engine::Ref<engine::RectTransform> _sliderRectTransform;
  engine::Sequence _sequence;
  engine::EventSubscription _valueChanged;
};

}  // namespace framework
