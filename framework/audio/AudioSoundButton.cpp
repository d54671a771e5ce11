/*
 * Binds the icon button to the sound setting.
 */
#include "framework/audio/AudioSoundButton.h"

#include "framework/audio/AudioUserData.h"

namespace framework {

bool AudioSoundButton::Shown() const { return _audioUserData->IsSoundOn(); }

void AudioSoundButton::Flip() { _audioUserData->SetSoundOn(!_audioUserData->IsSoundOn()); }

// Adding and removing must name the same base pointer and method, or the removal would not match
// the handler added on enabling.
void AudioSoundButton::Listen(bool on) {
  if (on)
    _audioUserData->OnSoundChanged.Add(static_cast<AudioSettingButton*>(this), &AudioSettingButton::HandleChanged);
  else
    _audioUserData->OnSoundChanged.Remove(static_cast<AudioSettingButton*>(this), &AudioSettingButton::HandleChanged);
}

}  // namespace framework
