/*
 * Binds the base button to the music setting: the stored value drives the icon, a tap inverts it,
 * and redraws arrive through the music change event.
 */
#include "framework/audio/AudioMusicButton.h"

#include "framework/audio/AudioUserData.h"

namespace framework {

bool AudioMusicButton::Shown() const { return _audioUserData->IsMusicOn(); }

void AudioMusicButton::Flip() { _audioUserData->SetMusicOn(!_audioUserData->IsMusicOn()); }

engine::EventSubscription AudioMusicButton::Listen() {
  return _audioUserData->OnMusicChanged.Subscribe(static_cast<AudioSettingButton*>(this),
                                                  &AudioSettingButton::HandleChanged);
}

}  // namespace framework
