#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"

namespace engine {
class Graphic;
class Toggle;
}  // namespace engine

namespace framework {

// Recolours graphics after the toggle on its element: `_onColor` while on, `_offColor` while off,
// fading on a change and set at once when enabled.
class ToggleColor : public engine::Component {
  HN_TYPE(ToggleColor, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleValueChanged(bool isOn) { Apply(isOn, true); }
  void Apply(bool isOn, bool animate);

  std::vector<engine::Ref<engine::Graphic>> _graphics;
  engine::Color _onColor{1, 1, 1, 1};
  engine::Color _offColor{1, 1, 1, 0.5f};
  float _tweenDuration = 0.2f;
  engine::Ref<engine::Toggle> _toggle;
  engine::Sequence _sequence;
  engine::EventSubscription _valueChanged;
};

}  // namespace framework
