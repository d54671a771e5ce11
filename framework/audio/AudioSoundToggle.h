#pragma once
#include "framework/audio/AudioSettingToggle.h"

namespace framework {

// A toggle over the sound setting.
class AudioSoundToggle final : public AudioSettingToggle {
  HN_TYPE(AudioSoundToggle, AudioSettingToggle)

 protected:
  bool Shown() const override;
  void Write(bool value) override;
};

}  // namespace framework
