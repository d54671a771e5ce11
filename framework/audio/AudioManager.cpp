/*
 * Runs the game's music, sounds and ambience through AudioSourceFader components on child objects.
 * Music has one source and a playlist: PlayMusics fills the list, StartMusic plays a clip, and
 * UpdateMusic, run every frame, moves the index on and keeps the following clip queued on the
 * source. Sounds and ambience take an idle source from their own pool, which gains a new one when
 * none is free. InitCore has to run first, since it finds the settings, builds the music source
 * and subscribes to the mute changes.
 */
#include "framework/audio/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "framework/audio/AudioSourceFader.h"
#include "framework/audio/AudioUserData.h"
#include "framework/userdata/UserDataManager.h"

namespace framework {

AudioManager::~AudioManager() = default;

void AudioManager::Fields(engine::FieldVisitor& v) {
  MonoInitializer::Fields(v);
  v("_autoPlayMusic", _autoPlayMusic);
  v("_defaultMusicVolume", _defaultMusicVolume);
  // The libraries are asset references in files; the manager plays them as clips.
  for (auto [name, clips] : {std::pair{"_musicClips", &_musicClips}, std::pair{"_soundClips", &_soundClips}}) {
    // Reading starts from an empty list and then replaces the library; writing fills the list from
    // the clips first and leaves the library untouched.
    std::vector<engine::AssetRef<engine::AudioClip>> refs;
    if (!v.IsReading())
      for (const ClipPtr& c : *clips) refs.emplace_back(std::string(), c);
    v(name, refs);
    if (!v.IsReading()) continue;
    clips->clear();
    for (const auto& r : refs) clips->push_back(r.Shared());
  }
}

// Gives the shared settings when InitCore found them, else a private set made and loaded on first
// use, so callers need no null check. The private set is kept for later calls, so a changed value
// is not lost between them.
AudioUserData& AudioManager::Settings() {
  if (_audioUserData) return *_audioUserData;
  if (!_ownAudioUserData) {
    _ownAudioUserData = std::make_unique<AudioUserData>();
    _ownAudioUserData->Load();
  }
  return *_ownAudioUserData;
}

void AudioManager::InitCore() {
  UserDataManager* data = UserDataManager::Instance();
  _audioUserData = data ? data->GetData<AudioUserData>() : nullptr;
  if (!_audioUserData) engine::Log::Error("the audio manager found no audio settings; they stay in memory");

  _musicVolume = std::clamp(_defaultMusicVolume, 0.0f, 1.0f);
  auto* music = engine::SceneObject::Create("Music", &GetTransform());
  music->GetTransform().SetLocalPosition(engine::Vector3());
  music->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
  auto* source = music->AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetLoop(false);
  // The mute is set from the current setting before any music starts; the subscriptions below only
  // bring later changes.
  source->SetMute(!Settings().IsMusicOn());
  source->SetVolume(_defaultMusicVolume);
  auto* fader = music->AddComponent<AudioSourceFader>();
  fader->SetTargetVolume(_musicVolume);
  _musicSource = fader;

  // This has to follow the creation of the music source, because StartMusic plays nothing without
  // one.
  if (_autoPlayMusic && !_musicClips.empty()) PlayMusics(_musicClips, false);

  AudioUserData& settings = Settings();
  _musicChanged = settings.OnMusicChanged.Subscribe(this, &AudioManager::HandleMusicChanged);
  _soundChanged = settings.OnSoundChanged.Subscribe(this, &AudioManager::HandleSoundChanged);
}

void AudioManager::OnDestroy() {
  // The settings can belong to the UserDataManager and outlive this object, so the subscriptions
  // end here, before a change could call a destroyed manager.
  _musicChanged.Reset();
  _soundChanged.Reset();
}

// The const_cast is needed because Settings() may create the private set on first use.
bool AudioManager::IsMusicOn() const { return const_cast<AudioManager*>(this)->Settings().IsMusicOn(); }
void AudioManager::SetMusicOn(bool on) { Settings().SetMusicOn(on); }
bool AudioManager::IsSoundOn() const { return const_cast<AudioManager*>(this)->Settings().IsSoundOn(); }
void AudioManager::SetSoundOn(bool on) { Settings().SetSoundOn(on); }

// Searches in order, so the first of two clips with the same name wins, and empty entries are
// skipped. The result points into the library itself and holds only until that vector changes.
const AudioManager::ClipPtr* AudioManager::Find(const std::vector<ClipPtr>& library, std::string_view name) {
  for (const ClipPtr& c : library)
    if (c && c->Name() == name) return &c;
  return nullptr;
}

// Music.

void AudioManager::StartMusic(const ClipPtr& clip) {
  _currentMusic = clip;
  if (AudioSourceFader* fader = _musicSource.Get()) {
    // A faded stop left the target at 0: a new play comes back to the music's volume.
    fader->SetTargetVolume(_musicVolume);
    fader->Play(clip, _musicVolume, false);
    // Forgetting the index queued for the previous play makes QueueNextMusic hand over the next
    // clip anew instead of returning early.
    _queuedIndex = -1;
    _seenChanges = 0;
    if (engine::AudioSource* source = fader->GetAudioSource()) QueueNextMusic(*source);
  }
}

void AudioManager::QueueNextMusic(engine::AudioSource& source) {
  if (_musics.empty()) return;
  // The index wraps, which loops the playlist: after index 2 of 3 clips comes 0, and a single clip
  // is queued behind itself.
  const int next = (_musicIndex + 1) % static_cast<int>(_musics.size());
  const ClipPtr& clip = _musics[static_cast<std::size_t>(next)];
  // UpdateMusic asks every frame while music plays, so a clip already queued is left alone. When
  // the list grows the answer changes: at index 1 of 2 clips 0 is queued, but after one more is
  // appended the next is 2 and replaces it.
  if (next == _queuedIndex && source.GetNextClip() == clip) return;
  // If the source refuses the clip, -1 records that nothing is queued, and UpdateMusic starts the
  // next clip itself once this one has ended.
  _queuedIndex = source.SetNextClip(clip) ? next : -1;
}

void AudioManager::PlayMusic(std::string_view clipName, bool queue) {
  if (const ClipPtr* clip = Find(_musicClips, clipName)) PlayMusic(*clip, queue);
}

void AudioManager::PlayMusic(const ClipPtr& clip, bool queue) { PlayMusics(std::vector<ClipPtr>{clip}, queue); }

void AudioManager::PlayMusic(const std::vector<std::string>& clipNames, bool queue) {
  std::vector<ClipPtr> found;
  for (const std::string& name : clipNames)
    if (const ClipPtr* clip = Find(_musicClips, name)) found.push_back(*clip);
  // Unknown names are dropped and the rest keep their order. When none is found the current music
  // goes on undisturbed.
  if (!found.empty()) PlayMusics(found, queue);
}

void AudioManager::PlayMusics(const std::vector<ClipPtr>& clips, bool queue) {
  _isPlayingMusic = true;
  if (queue) {
    // Appending leaves the playing clip and the index alone; the added clips are reached by
    // UpdateMusic in later frames.
    _musics.insert(_musics.end(), clips.begin(), clips.end());
    return;
  }
  if (clips.empty()) return;
  const std::vector<ClipPtr> copy = clips;  // `clips` may be the playlist itself
  _musics = copy;
  _musicIndex = 0;
  StartMusic(_musics.front());
}

void AudioManager::UpdateMusic() {
  AudioSourceFader* fader = _musicSource.Get();
  // The playing flag matters here: a paused source is not playing either, and without this check
  // it would be taken for a finished clip and the next one started.
  if (_musics.empty() || !_isPlayingMusic || !fader) return;
  engine::AudioSource* source = fader->GetAudioSource();
  if (source && source->ClipChanges() != _seenChanges) {
    // The source went on into the queued clip by itself.
    _seenChanges = source->ClipChanges();
    // The index moves to the clip the source went into, not simply one further, because that is
    // the one now heard. The range check covers a playlist that was changed since the clip was
    // queued.
    if (_queuedIndex >= 0 && _queuedIndex < static_cast<int>(_musics.size())) _musicIndex = _queuedIndex;
    _queuedIndex = -1;
    _currentMusic = source->GetClip();
    fader->Follow(_currentMusic);
  }
  if (source && source->IsPlaying()) {
    QueueNextMusic(*source);  // the playlist may have grown
    return;
  }
  // Reached when the clip ended with no queued one taking over. With one clip, (0 + 1) % 1 is 0
  // and it starts again.
  _musicIndex = (_musicIndex + 1) % static_cast<int>(_musics.size());
  StartMusic(_musics[static_cast<std::size_t>(_musicIndex)]);
}

void AudioManager::ChangeMusicVolume(float volume) {
  // The clamped value is also kept for later plays: 1.4 is stored as 1, and the next StartMusic
  // uses it.
  _musicVolume = std::clamp(volume, 0.0f, 1.0f);
  if (AudioSourceFader* fader = _musicSource.Get()) fader->SetTargetVolume(_musicVolume);
}

void AudioManager::PauseMusic() {
  _isPlayingMusic = false;
  if (AudioSourceFader* fader = _musicSource.Get())
    if (engine::AudioSource* source = fader->GetAudioSource()) source->Pause();
}

void AudioManager::UnPauseMusic() {
  _isPlayingMusic = true;
  if (AudioSourceFader* fader = _musicSource.Get())
    if (engine::AudioSource* source = fader->GetAudioSource()) source->UnPause();
}

void AudioManager::StopMusic(bool fade) {
  _isPlayingMusic = false;
  _currentMusic = nullptr;
  // With the list empty UpdateMusic returns at once, so a source still fading out is not followed
  // by another clip.
  _musics.clear();
  _musicIndex = 0;
  if (AudioSourceFader* fader = _musicSource.Get()) fader->Stop(fade);
}

void AudioManager::OnUpdate() { UpdateMusic(); }

// Pools.

AudioSourceFader* AudioManager::MakeSource(const char* name, bool loop, bool mute) {
  auto* object = engine::SceneObject::Create(name, &GetTransform());
  object->GetTransform().SetLocalPosition(engine::Vector3());
  object->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
  auto* source = object->AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetLoop(loop);
  source->SetMute(mute);
  return object->AddComponent<AudioSourceFader>();
}

// Returns the first idle source of the pool, or adds one when each is busy or gone. The loop flag
// is set only when a source is made, which is why looping ambience and one-shot sounds need
// separate pools.
AudioSourceFader* AudioManager::GetAvailable(Pool& pool, const char* name, bool loop) {
  for (const auto& ref : pool) {
    AudioSourceFader* fader = ref.Get();
    if (!fader) continue;
    engine::AudioSource* source = fader->GetAudioSource();
    if (source && !source->IsPlaying()) return fader;
  }
  // A new source takes its mute from the setting now, since HandleSoundChanged reaches only
  // sources that exist when the setting changes.
  AudioSourceFader* fader = MakeSource(name, loop, !IsSoundOn());
  pool.emplace_back(fader);
  return fader;
}

AudioSourceFader* AudioManager::GetAvailableSoundSource() { return GetAvailable(_soundSources, "Sound", false); }
AudioSourceFader* AudioManager::GetAvailableAmbientSource() { return GetAvailable(_ambientSources, "Ambient", true); }

// A null clip means the whole pool; otherwise only sources playing that clip now are stopped,
// compared by address and not by name.
void AudioManager::Stop(Pool& pool, const engine::AudioClip* clip, bool fade) {
  for (const auto& ref : pool) {
    AudioSourceFader* fader = ref.Get();
    if (!fader) continue;
    if (clip) {
      engine::AudioSource* source = fader->GetAudioSource();
      if (!source || !source->IsPlaying() || source->GetClip().get() != clip) continue;
    }
    fader->Stop(fade);
  }
}

void AudioManager::PlaySound(std::string_view clipName, float volume, bool fade) {
  if (const ClipPtr* clip = Find(_soundClips, clipName)) PlaySound(*clip, volume, fade);
}

void AudioManager::PlaySound(const ClipPtr& clip, float volume, bool fade) {
  GetAvailableSoundSource()->Play(clip, volume, fade);
}

void AudioManager::StopSound(std::string_view clipName, bool fade) {
  if (const ClipPtr* clip = Find(_soundClips, clipName)) StopSound(*clip, fade);
}

void AudioManager::StopSound(const ClipPtr& clip, bool fade) {
  // A null clip must end here, because the pool-wide Stop would read it as a request to stop every
  // sound.
  if (clip) Stop(_soundSources, clip.get(), fade);
}

void AudioManager::StopSound(bool fade) { Stop(_soundSources, nullptr, fade); }

void AudioManager::PlayAmbient(std::string_view clipName, float volume, bool fade) {
  if (const ClipPtr* clip = Find(_soundClips, clipName)) PlayAmbient(*clip, volume, fade);
}

void AudioManager::PlayAmbient(const ClipPtr& clip, float volume, bool fade) {
  GetAvailableAmbientSource()->Play(clip, volume, fade);
}

void AudioManager::StopAmbient(std::string_view clipName, bool fade) {
  if (const ClipPtr* clip = Find(_soundClips, clipName)) StopAmbient(*clip, fade);
}

void AudioManager::StopAmbient(const ClipPtr& clip, bool fade) {
  // As with sounds, null is turned away so that it does not silence the whole ambient pool.
  if (clip) Stop(_ambientSources, clip.get(), fade);
}

void AudioManager::StopAmbient(bool fade) { Stop(_ambientSources, nullptr, fade); }

// Cuts all three channels without a fade. The clip libraries, the music volume and the pooled
// sources remain, so new plays can follow directly.
void AudioManager::ResetAll() {
  StopMusic(false);
  StopSound(false);
  StopAmbient(false);
}

// Settings.

void AudioManager::HandleMusicChanged(bool isOn) {
  // Only the mute flag changes, so the playlist keeps its place and is heard again when music is
  // switched back on.
  if (AudioSourceFader* fader = _musicSource.Get())
    if (engine::AudioSource* source = fader->GetAudioSource()) source->SetMute(!isOn);
}

void AudioManager::HandleSoundChanged(bool isOn) {
  // Ambience has no setting of its own and is muted together with the sounds.
  for (Pool* pool : {&_soundSources, &_ambientSources})
    for (const auto& ref : *pool)
      if (AudioSourceFader* fader = ref.Get())
        if (engine::AudioSource* source = fader->GetAudioSource()) source->SetMute(!isOn);
}

}  // namespace framework
