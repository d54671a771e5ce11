/*
 * Connects the toggle base to the sound setting, for reading and for writing.
 */
#include "framework/audio/AudioSoundToggle.h"

#include "framework/audio/AudioUserData.h"

namespace framework {

bool AudioSoundToggle::Shown() const { return _audioUserData->IsSoundOn(); }

void AudioSoundToggle::Write(bool value) { _audioUserData->SetSoundOn(value); }

}  // namespace framework
