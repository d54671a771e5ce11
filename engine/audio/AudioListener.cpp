/*
 * Forwards the global pause and volume to Audio, and registers the listener there while it is
 * enabled; the destructor unregisters it as well.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"

namespace engine {

AudioListener::~AudioListener() { Audio::Unregister(*this); }

bool AudioListener::Pause() { return Audio::IsPaused(); }
void AudioListener::SetPause(bool paused) { Audio::SetPaused(paused); }
float AudioListener::Volume() { return Audio::Volume(); }
void AudioListener::SetVolume(float volume) { Audio::SetVolume(volume); }

void AudioListener::OnEnable() { Audio::Register(*this); }
void AudioListener::OnDisable() { Audio::Unregister(*this); }

}  // namespace engine
