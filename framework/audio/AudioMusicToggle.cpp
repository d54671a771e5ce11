/*
 * Connects the toggle base to the music setting, for reading and for writing.
 */
#include "framework/audio/AudioMusicToggle.h"

#include "framework/audio/AudioUserData.h"

namespace framework {

bool AudioMusicToggle::Shown() const { return _audioUserData->IsMusicOn(); }

void AudioMusicToggle::Write(bool value) { _audioUserData->SetMusicOn(value); }

}  // namespace framework
