#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace framework {

// Refuses the continue offer on a tap. It becomes usable only a little over `_delay` seconds of
// game time into the offer (GameOver0), so the offer is seen before it can be waved away.
class LevelCancelToWatchAdsButton : public engine::Component {
  HN_TYPE(LevelCancelToWatchAdsButton, engine::Component)

  float GetDelay() const { return _delay; }
  void SetDelay(float seconds) { _delay = seconds; }
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void OnTap();

  float _delay = 1.0f;
  engine::Ref<engine::Button> _button;
  float _waitTime = 0.0f;
  engine::EventSubscription _clicked;
};

}  // namespace framework
