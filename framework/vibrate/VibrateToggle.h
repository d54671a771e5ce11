#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"

namespace engine {
class Toggle;
}

namespace framework {

class VibrateUserData;

// A toggle over the vibration setting: when enabled the toggle on its object takes the setting
// (without calling back); a change of the toggle writes the setting. A change made elsewhere while
// shown is read the next time it is enabled.
class VibrateToggle : public engine::Component {
  HN_TYPE(VibrateToggle, engine::Component)

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleValueChanged(bool value);

  VibrateUserData* _vibrateUserData = nullptr;  // owned by the user data manager
  engine::Ref<engine::Toggle> _toggle;
  engine::EventSubscription _valueChanged;
};

}  // namespace framework
