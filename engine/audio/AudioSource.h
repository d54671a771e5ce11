#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"

namespace engine {

// Plays one clip at a time on the world's audio back end. A paused source reports not playing;
// stopping or pausing ramps the sound down over a few milliseconds, so neither clicks. Heard
// straight and centred unless `_spatial` is set, when a mono clip is placed at the object's position
// relative to the listener. Disabling the source stops it.
class AudioSource : public Component {
  HN_TYPE(AudioSource, Component)

  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& GetClip() const { return _clip.Shared(); }
  // A new clip takes effect at the next Play.
  void SetClip(std::shared_ptr<AudioClip> clip) { _clip = AssetRef<AudioClip>(std::string(), std::move(clip)); }

  float GetVolume() const { return _volume; }
  void SetVolume(float volume);
  bool GetMute() const { return _mute; }
  void SetMute(bool mute);
  bool GetLoop() const { return _loop; }
  void SetLoop(bool loop);
  bool GetPlayOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool play) { _playOnAwake = play; }
  float GetPitch() const { return _pitch; }
  void SetPitch(float pitch);
  bool GetSpatial() const { return _spatial; }
  void SetSpatial(bool spatial) { _spatial = spatial; }

  // Starts the clip from its beginning (from a paused or playing state too).
  void Play();
  // The clip that follows the playing one without a gap when it ends (nullptr: none): the source then
  // plays it as its clip, and ClipChanges counts up. False when the back end cannot (clips in memory
  // on the mixers, or rates that differ): then nothing follows and the source ends with its clip.
  bool SetNextClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& GetNextClip() const { return _next; }
  // How many times, since Play, the source moved on to its next clip.
  std::uint32_t ClipChanges() const { return _changes; }
  // Holds the sound where it is; UnPause goes on from there.
  void Pause();
  void UnPause();
  void Stop();
  // Playing and not paused. False once the clip has ended.
  bool IsPlaying() const;
  // Started and not ended, paused or not.
  bool IsStarted() const;
  // The position in the clip, in seconds.
  double GetTime() const;
  void SetTime(double seconds);

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Audio;
  float Gain() const { return _mute ? 0.0f : _volume; }
  // Applies the global pause to the voice.
  void ApplyHold(bool holding);
  // Takes the next clip as its own once the voice moved on to it (the frame's audio step).
  void FollowVoice(AudioDevice& device);

  AssetRef<AudioClip> _clip;
  float _volume = 1.0f;
  bool _mute = false;
  bool _loop = false;
  bool _playOnAwake = true;
  float _pitch = 1.0f;
  bool _spatial = false;

  VoiceHandle _voice = 0;
  std::shared_ptr<AudioClip> _next;
  std::uint32_t _changes = 0;
  bool _paused = false;
  int _registryIndex = -1;
};

}  // namespace engine
