/*
 * Turns the component's stored settings into one voice on the shared audio device and keeps the
 * two in step. A handle of 0 means no voice, so the setters store their value and pass it on only
 * while there is a voice; Play builds a new voice from the stored values. The source's own pause
 * and the global hold are tracked apart, and _next mirrors the clip queued on the device until
 * FollowVoice makes it the source's own.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace engine {

AudioSource::~AudioSource() {
  if (_voice) Audio::Device().Stop(_voice);
  Audio::Unregister(*this);
}

void AudioSource::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_clip", _clip);
  v("_volume", _volume);
  v("_mute", _mute);
  v("_loop", _loop);
  v("_playOnAwake", _playOnAwake);
  v("_pitch", _pitch);
  v("_spatial", _spatial);
}

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  if (_voice) Audio::Device().SetGain(_voice, Gain());
}

void AudioSource::SetMute(bool mute) {
  _mute = mute;
  if (_voice) Audio::Device().SetGain(_voice, Gain());
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  if (_voice) Audio::Device().SetLooping(_voice, loop);
}

void AudioSource::SetPitch(float pitch) {
  _pitch = pitch;
  if (_voice) Audio::Device().SetPitch(_voice, pitch);
}

void AudioSource::Play() {
  AudioDevice& device = Audio::Device();
  if (_voice) device.Stop(_voice);
  _voice = 0;
  _paused = false;
  _next.reset();
  _changes = 0;
  // The old voice is already stopped here, so Play without a clip, or on a disabled source, acts
  // as a stop.
  if (!_clip || !IsActiveAndEnabled()) return;
  Audio::Register(*this);
  VoiceSettings s;
  s.gain = Gain();
  s.pitch = _pitch;
  s.loop = _loop;
  // Under the global hold the voice starts paused while _paused stays false, so a later
  // ApplyHold(false) sets it going.
  s.paused = Audio::Holding();
  s.spatial = _spatial && _clip->Channels() == 1;
  if (s.spatial) s.position = GetTransform().GetPosition();
  _voice = device.Play(_clip.Shared(), s);
}

bool AudioSource::SetNextClip(std::shared_ptr<AudioClip> clip) {
  if (!_voice || !Audio::Device().SetNext(_voice, clip)) {
    // A refused clip also withdraws the one queued before it, so the device and _next agree that
    // nothing follows.
    if (_voice && _next) Audio::Device().SetNext(_voice, nullptr);
    _next.reset();
    return false;
  }
  _next = std::move(clip);
  return true;
}

void AudioSource::FollowVoice(AudioDevice& device) {
  const std::uint32_t changes = device.ClipChanges(_voice);
  if (changes == _changes) return;
  _changes = changes;
  if (_next) _clip = AssetRef<AudioClip>(std::string(), std::move(_next));
  _next.reset();
}

void AudioSource::Pause() {
  if (!_voice || _paused) return;
  _paused = true;
  Audio::Device().SetPaused(_voice, true);
}

void AudioSource::UnPause() {
  if (!_voice || !_paused) return;
  _paused = false;
  // During the global hold only the flag is cleared; the voice resumes with ApplyHold(false).
  if (!Audio::Holding()) Audio::Device().SetPaused(_voice, false);
}

void AudioSource::Stop() {
  if (_voice) Audio::Device().Stop(_voice);
  _voice = 0;
  _next.reset();
  _paused = false;
}

bool AudioSource::IsStarted() const { return _voice && Audio::Device().IsAlive(_voice); }

bool AudioSource::IsPlaying() const { return !_paused && IsStarted(); }

double AudioSource::GetTime() const { return _voice ? Audio::Device().Time(_voice) : 0.0; }

void AudioSource::SetTime(double seconds) {
  if (_voice) Audio::Device().SetTime(_voice, seconds);
}

void AudioSource::ApplyHold(bool holding) {
  // A source paused by its own Pause is skipped, so the end of the global hold does not start it.
  if (_voice && !_paused) Audio::Device().SetPaused(_voice, holding);
}

void AudioSource::OnEnable() {
  Audio::Register(*this);
  if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  Audio::Unregister(*this);
}

}  // namespace engine
