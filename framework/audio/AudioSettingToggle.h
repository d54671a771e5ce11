#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"

namespace engine {
class Toggle;
}

namespace framework {

class AudioUserData;

// The base of the toggles over the audio settings: when enabled the toggle on the same object
// takes the setting (without calling back), and a change of the toggle writes the setting. A
// change made elsewhere while shown is read the next time the toggle is enabled.
class AudioSettingToggle : public engine::Component {
  HN_TYPE(AudioSettingToggle, engine::Component)

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  virtual bool Shown() const = 0;
  virtual void AlignOnEnable() {}
  virtual void Write(bool value) = 0;

  AudioUserData* _audioUserData = nullptr;  // owned by the user data manager

 private:
  void HandleValueChanged(bool value) { Write(value); }

  engine::Ref<engine::Toggle> _toggle;
  engine::EventSubscription _valueChanged;
};

}  // namespace framework
