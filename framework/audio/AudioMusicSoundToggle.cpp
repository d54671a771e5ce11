/*
 * Puts music and sound under one toggle, with music deciding what is shown and what sound is
 * aligned to on enabling.
 */
#include "framework/audio/AudioMusicSoundToggle.h"

#include "framework/audio/AudioUserData.h"

namespace framework {

bool AudioMusicSoundToggle::Shown() const { return _audioUserData->IsMusicOn(); }

void AudioMusicSoundToggle::AlignOnEnable() { _audioUserData->SetSoundOn(_audioUserData->IsMusicOn()); }

void AudioMusicSoundToggle::Write(bool value) {
  _audioUserData->SetMusicOn(value);
  _audioUserData->SetSoundOn(value);
}

}  // namespace framework
