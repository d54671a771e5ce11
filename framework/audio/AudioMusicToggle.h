#pragma once
#include "framework/audio/AudioSettingToggle.h"

namespace framework {

// A toggle over the music setting.
class AudioMusicToggle final : public AudioSettingToggle {
  HN_TYPE(AudioMusicToggle, AudioSettingToggle)

 protected:
  bool Shown() const override;
  void Write(bool value) override;
};

}  // namespace framework
