/*
 * Plays timed audio cues by sorting them once on enable and walking an index through them as game
 * time adds up. Each due cue becomes one call on the audio manager.
 */
#include "framework/audio/AudioCueSequence.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "framework/audio/AudioManager.h"

namespace framework {

void AudioCue::Fields(engine::FieldVisitor& v) {
  v("_time", _time);
  v("_kind", _kind);
  v("_clip", _clip);
  v("_volume", _volume);
  v("_fade", _fade);
  v("_queue", _queue);
}

void AudioCueSequence::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_cues", _cues);
  v("_loop", _loop);
  v("_length", _length);
}

void AudioCueSequence::OnEnable() {
  // OnUpdate stops at the first cue not yet due, so the list must be in time order. The stable
  // sort keeps cues with equal times in their listed order.
  std::stable_sort(_cues.begin(), _cues.end(), [](const AudioCue& a, const AudioCue& b) { return a._time < b._time; });
  _elapsed = 0.0f;
  _next = 0;
}

void AudioCueSequence::OnUpdate() {
  // A long frame runs all the cues it passed, in order.
  _elapsed += engine::Time::DeltaTime();
  while (_next < _cues.size() && _cues[_next]._time <= _elapsed) Run(_cues[_next++]);
  // A length of 0 or less disables looping. The overshoot is kept so the loop doesn't drift: with
  // a length of 10, 10.2 s becomes 0.2 s, and early cues follow on the next frame.
  if (_loop && _length > 0.0f && _elapsed >= _length) {
    _elapsed -= _length;
    _next = 0;
  }
}

void AudioCueSequence::Run(const AudioCue& cue) {
  AudioManager* audio = AudioManager::Instance();
  // Without a manager the cue is dropped, not delayed, since the index has already moved on.
  if (!audio) return;
  switch (cue._kind) {
    case EAudioCueKind::Sound:
      audio->PlaySound(cue._clip, cue._volume, cue._fade);
      break;
    case EAudioCueKind::Ambient:
      audio->PlayAmbient(cue._clip, cue._volume, cue._fade);
      break;
    case EAudioCueKind::Music:
      audio->PlayMusic(cue._clip, cue._queue);
      break;
    case EAudioCueKind::StopSound:
      audio->StopSound(cue._fade);
      break;
    case EAudioCueKind::StopAmbient:
      audio->StopAmbient(cue._fade);
      break;
    case EAudioCueKind::StopMusic:
      audio->StopMusic(cue._fade);
      break;
  }
}

}  // namespace framework
