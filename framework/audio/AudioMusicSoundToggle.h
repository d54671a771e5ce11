#pragma once
#include "framework/audio/AudioSettingToggle.h"

namespace framework {

// A toggle over music and sound as one switch: it shows the music setting, enabling it aligns
// sound with music, and a change sets both.
class AudioMusicSoundToggle final : public AudioSettingToggle {
  HN_TYPE(AudioMusicSoundToggle, AudioSettingToggle)

 protected:
  bool Shown() const override;
  void AlignOnEnable() override;
  void Write(bool value) override;
};

}  // namespace framework
