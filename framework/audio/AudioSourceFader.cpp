/*
 * Starts clips and eases the source's volume toward a target. Play, Follow and Stop only set the
 * volume, the target and the stop flag; OnUpdate does the fading and ends a faded stop. A new Play
 * or Follow cancels a faded stop still under way.
 */
#include "framework/audio/AudioSourceFader.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace framework {

void AudioSourceFader::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_targetVolume", _targetVolume);
}

void AudioSourceFader::OnCreate() { _audioSource = GetComponent<engine::AudioSource>(); }

void AudioSourceFader::SetTargetVolume(float volume) { _targetVolume = std::clamp(volume, 0.0f, 1.0f); }

void AudioSourceFader::Play(const std::shared_ptr<engine::AudioClip>& clip, float volume, bool fade) {
  engine::AudioSource* source = _audioSource.Get();
  if (!source) return;
  source->Stop();
  source->SetVolume(fade ? 0.0f : volume);
  source->SetClip(clip);
  // The object takes the clip's name, and is renamed only when the name differs.
  if (clip && GetSceneObject().GetName() != clip->Name()) GetSceneObject().SetName(clip->Name());
  source->Play();
  _targetVolume = std::clamp(volume, 0.0f, 1.0f);
  _wantToStop = false;
}

void AudioSourceFader::Follow(const std::shared_ptr<engine::AudioClip>& clip) {
  engine::AudioSource* source = _audioSource.Get();
  if (!source) return;
  source->SetVolume(_targetVolume);
  if (clip && GetSceneObject().GetName() != clip->Name()) GetSceneObject().SetName(clip->Name());
  _wantToStop = false;
}

void AudioSourceFader::Stop(bool fade) {
  engine::AudioSource* source = _audioSource.Get();
  if (!fade) {
    if (source) source->Stop();
    return;
  }
  _targetVolume = 0.0f;
  _wantToStop = true;
}

void AudioSourceFader::OnUpdate() {
  engine::AudioSource* source = _audioSource.Get();
  if (!source || !source->IsPlaying()) return;
  // Capped at 1 so that a frame longer than a second lands on the target instead of overshooting
  // it.
  const float t = std::clamp(engine::Time::DeltaTime(), 0.0f, 1.0f);
  const float volume = source->GetVolume();
  // With 0.02 s frames, a rise from 0 to 1 gives 0.02, then 0.0396: each step covers a fixed share
  // of what is left.
  source->SetVolume(volume + (_targetVolume - volume) * t);
  // The volume only approaches 0, so the stop needs a threshold; from 1 at 0.02 s frames it is
  // reached after 228 frames, about 4.6 s.
  if (_wantToStop && source->GetVolume() <= 0.01f) {
    _wantToStop = false;
    source->Stop();
  }
}

}  // namespace framework
