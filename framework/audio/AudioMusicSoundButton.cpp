/*
 * Drives two settings from one button, with music as the leading value; it listens to music
 * changes only.
 */
#include "framework/audio/AudioMusicSoundButton.h"

#include "framework/audio/AudioUserData.h"

namespace framework {

bool AudioMusicSoundButton::Shown() const { return _audioUserData->IsMusicOn(); }

void AudioMusicSoundButton::Flip() {
  _audioUserData->SetMusicOn(!_audioUserData->IsMusicOn());
  // Reads music after the flip, so both end equal: music on with sound off becomes both off.
  _audioUserData->SetSoundOn(_audioUserData->IsMusicOn());
}

void AudioMusicSoundButton::AlignOnEnable() { _audioUserData->SetSoundOn(_audioUserData->IsMusicOn()); }

void AudioMusicSoundButton::Listen(bool on) {
  if (on)
    _audioUserData->OnMusicChanged.Add(static_cast<AudioSettingButton*>(this), &AudioSettingButton::HandleChanged);
  else
    _audioUserData->OnMusicChanged.Remove(static_cast<AudioSettingButton*>(this), &AudioSettingButton::HandleChanged);
}

}  // namespace framework
