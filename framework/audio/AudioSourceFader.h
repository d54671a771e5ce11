#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace framework {

// Moves the volume of the audio source beside it toward a target each frame: fade-ins and faded
// stops. The approach is exponential on game time (volume += (target - volume) × frame time), so a
// stopped game clock freezes a fade.
class AudioSourceFader : public engine::Component {
  HN_TYPE(AudioSourceFader, engine::Component)

  // Plays the clip at the target volume, without a fade.
  void Play(const std::shared_ptr<engine::AudioClip>& clip) { Play(clip, _targetVolume, false); }
  // Plays the clip from its start; with `fade` it rises from silence toward `volume`.
  void Play(const std::shared_ptr<engine::AudioClip>& clip, float volume, bool fade);
  // The source went on by itself into `clip`, queued behind the one it played: as Play at the target
  // volume, without starting the source again.
  void Follow(const std::shared_ptr<engine::AudioClip>& clip);
  // Stops at once, or fades out and then stops (the source counts as playing until then).
  void Stop(bool fade);

  float GetTargetVolume() const { return _targetVolume; }
  void SetTargetVolume(float volume);
  engine::AudioSource* GetAudioSource() const { return _audioSource.Get(); }
  // A faded stop is under way.
  bool WantsToStop() const { return _wantToStop; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  float _targetVolume = 1.0f;
  engine::Ref<engine::AudioSource> _audioSource;
  bool _wantToStop = false;
};

}  // namespace framework
