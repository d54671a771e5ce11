/*
 * Drives two settings from one button with music leading: sound is copied from it, and only music
 * changes reach the icon.
 */
#include "framework/audio/AudioMusicSoundButton.h"

#include "framework/audio/AudioUserData.h"

namespace framework {

bool AudioMusicSoundButton::Shown() const { return _audioUserData->IsMusicOn(); }

void AudioMusicSoundButton::Flip() {
  _audioUserData->SetMusicOn(!_audioUserData->IsMusicOn());
  // Reads music back after the flip, so from music on and sound off both end up off.
  _audioUserData->SetSoundOn(_audioUserData->IsMusicOn());
}

void AudioMusicSoundButton::AlignOnEnable() { _audioUserData->SetSoundOn(_audioUserData->IsMusicOn()); }

engine::EventSubscription AudioMusicSoundButton::Listen() {
  return _audioUserData->OnMusicChanged.Subscribe(static_cast<AudioSettingButton*>(this),
                                                  &AudioSettingButton::HandleChanged);
}

}  // namespace framework
