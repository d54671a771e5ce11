#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
}

namespace framework {

// Begins a level (Begin(false)) on a tap; taps in the first `_delay` seconds of game time after it appears are ignored.
class LevelBeginButton : public engine::Component {
  HN_TYPE(LevelBeginButton, engine::Component)

  float GetDelay() const { return _delay; }
  void SetDelay(float seconds) { _delay = seconds; }
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTap();
  engine::Routine EnableAfterDelay();

  float _delay = 0.0f;
  engine::Ref<engine::Button> _button;
  engine::EventSubscription _clicked;
};

}  // namespace framework
