#pragma once
#include "framework/audio/AudioSettingButton.h"

namespace framework {

// Music and sound as one switch: the icon shows the music setting, enabling it aligns sound
// with music, and a tap sets both to the flipped music setting.
class AudioMusicSoundButton final : public AudioSettingButton {
  HN_TYPE(AudioMusicSoundButton, AudioSettingButton)

 protected:
  bool Shown() const override;
  void Flip() override;
  void AlignOnEnable() override;
  engine::EventSubscription Listen() override;
};

}  // namespace framework
