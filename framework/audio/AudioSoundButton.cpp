/*
 * Binds the base button to the sound setting alone: a tap inverts it without touching music, and
 * the icon follows the sound change event.
 */
#include "framework/audio/AudioSoundButton.h"

#include "framework/audio/AudioUserData.h"

namespace framework {

bool AudioSoundButton::Shown() const { return _audioUserData->IsSoundOn(); }

void AudioSoundButton::Flip() { _audioUserData->SetSoundOn(!_audioUserData->IsSoundOn()); }

engine::EventSubscription AudioSoundButton::Listen() {
  return _audioUserData->OnSoundChanged.Subscribe(static_cast<AudioSettingButton*>(this),
                                                  &AudioSettingButton::HandleChanged);
}

}  // namespace framework
