#pragma once
#include "framework/audio/AudioSettingButton.h"

namespace framework {

// Flips the sound setting; the icon shows it.
class AudioSoundButton final : public AudioSettingButton {
  HN_TYPE(AudioSoundButton, AudioSettingButton)

 protected:
  bool Shown() const override;
  void Flip() override;
  engine::EventSubscription Listen() override;
};

}  // namespace framework
