/*
 * Binds the icon button to the music setting.
 */
#include "framework/audio/AudioMusicButton.h"

#include "framework/audio/AudioUserData.h"

namespace framework {

bool AudioMusicButton::Shown() const { return _audioUserData->IsMusicOn(); }

void AudioMusicButton::Flip() { _audioUserData->SetMusicOn(!_audioUserData->IsMusicOn()); }

// Both branches must pass the same base pointer and method, so that the removal matches what was
// added when the button was enabled.
void AudioMusicButton::Listen(bool on) {
  if (on)
    _audioUserData->OnMusicChanged.Add(static_cast<AudioSettingButton*>(this), &AudioSettingButton::HandleChanged);
  else
    _audioUserData->OnMusicChanged.Remove(static_cast<AudioSettingButton*>(this), &AudioSettingButton::HandleChanged);
}

}  // namespace framework
