#pragma once
#include "framework/audio/AudioSettingButton.h"

namespace framework {

// Flips the music setting; the icon shows it.
class AudioMusicButton final : public AudioSettingButton {
  HN_TYPE(AudioMusicButton, AudioSettingButton)

 protected:
  bool Shown() const override;
  void Flip() override;
  engine::EventSubscription Listen() override;
};

}  // namespace framework
