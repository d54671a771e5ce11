#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"
#include "framework/audio/AudioSourceFader.h"
#include "framework/audio/AudioUserData.h"
#include "framework/singleton/MonoSingleton.h"

namespace framework {

// Plays every sound of the game on three channels: music (one source playing a playlist in order
// and looping it), sounds (one-shot effects on a pool of sources that grows on demand) and ambience
// (looping clips on a second pool). Mutes music and sounds apart as the player's settings change.
//
// The music fader's target volume starts at `_defaultMusicVolume` and follows ChangeMusicVolume;
// every music play starts at that volume, also after a faded StopMusic (which fades the target to 0).
//
// The playlist's next clip is queued behind the playing one on the music source, so that where the
// back end can (streamed clips of one rate) it follows without a gap, and the playlist moves on in the
// frame after the source went into it; elsewhere the next clip starts in the frame after one ended.
class AudioManager : public MonoSingleton<AudioManager> {
  HN_TYPE(AudioManager, MonoSingleton<AudioManager>)

  using ClipPtr = std::shared_ptr<engine::AudioClip>;

  ~AudioManager() override;

  // Music. The by-name forms look in `_musicClips` (exact names) and do nothing for a name not there.
  void PlayMusic(std::string_view clipName, bool queue);
  void PlayMusic(const ClipPtr& clip, bool queue);
  void PlayMusic(const std::vector<std::string>& clipNames, bool queue);
  // Starts the clips as a new playlist (at least one), or appends them when `queue` is set.
  void PlayMusics(const std::vector<ClipPtr>& clips, bool queue);
  void ChangeMusicVolume(float volume);
  void PauseMusic();
  void UnPauseMusic();
  void StopMusic(bool fade);

  // Sounds: once each, on a free source of the sound pool. By name: from `_soundClips`.
  void PlaySound(std::string_view clipName, float volume, bool fade);
  void PlaySound(const ClipPtr& clip, float volume, bool fade);
  void StopSound(std::string_view clipName, bool fade);
  // Every sound source playing this very clip.
  void StopSound(const ClipPtr& clip, bool fade);
  void StopSound(bool fade);

  // Ambience: looping, on the ambient pool; by name from `_soundClips` too.
  void PlayAmbient(std::string_view clipName, float volume, bool fade);
  void PlayAmbient(const ClipPtr& clip, float volume, bool fade);
  void StopAmbient(std::string_view clipName, bool fade);
  void StopAmbient(const ClipPtr& clip, bool fade);
  void StopAmbient(bool fade);

  void ResetAll();

  bool IsMusicOn() const;
  void SetMusicOn(bool on);
  bool IsSoundOn() const;
  void SetSoundOn(bool on);
  bool IsPlayingMusic() const { return _isPlayingMusic; }
  const ClipPtr& CurrentMusic() const { return _currentMusic; }

  // Per scene.
  bool _autoPlayMusic = true;
  float _defaultMusicVolume = 1.0f;
  std::vector<ClipPtr> _musicClips;
  std::vector<ClipPtr> _soundClips;

  // For tests and tools: the sources made so far.
  AudioSourceFader* MusicSource() const { return _musicSource.Get(); }
  std::size_t SoundSourceCount() const { return _soundSources.size(); }
  std::size_t AmbientSourceCount() const { return _ambientSources.size(); }
  int MusicIndex() const { return _musicIndex; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void InitCore() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  using Pool = std::vector<engine::Ref<AudioSourceFader>>;

  AudioUserData& Settings();
  void UpdateMusic();
  AudioSourceFader* GetAvailableSoundSource();
  AudioSourceFader* GetAvailableAmbientSource();
  AudioSourceFader* GetAvailable(Pool& pool, const char* name, bool loop);
  AudioSourceFader* MakeSource(const char* name, bool loop, bool mute);
  void StartMusic(const ClipPtr& clip);
  // Queues the playlist's next clip behind the playing one, so that it follows without a gap.
  void QueueNextMusic(engine::AudioSource& source);
  static void Stop(Pool& pool, const engine::AudioClip* clip, bool fade);
  static const ClipPtr* Find(const std::vector<ClipPtr>& library, std::string_view name);
  void HandleMusicChanged(bool isOn);
  void HandleSoundChanged(bool isOn);

  bool _isPlayingMusic = false;
  ClipPtr _currentMusic;
  AudioUserData* _audioUserData = nullptr;
  std::unique_ptr<AudioUserData> _ownAudioUserData;
  engine::Ref<AudioSourceFader> _musicSource;
  Pool _soundSources;
  Pool _ambientSources;
  std::vector<ClipPtr> _musics;
  int _musicIndex = 0;
  int _queuedIndex = -1;           // the playlist's clip queued behind the playing one, or -1
  std::uint32_t _seenChanges = 0;  // the music source's clip changes the playlist has followed
  float _musicVolume = 1.0f;       // the music's volume: _defaultMusicVolume, then ChangeMusicVolume's
  engine::EventSubscription _musicChanged;
  engine::EventSubscription _soundChanged;
};

}  // namespace framework
