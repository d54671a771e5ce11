#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace framework {

enum class EAudioCueKind { Sound, Ambient, Music, StopSound, StopAmbient, StopMusic };

// One timed call on the audio manager.
struct AudioCue {
  float _time = 0.0f;  // seconds of game time after the sequence starts
  EAudioCueKind _kind = EAudioCueKind::Sound;
  std::string _clip;  // a name of the manager's libraries (unused by the stops)
  float _volume = 1.0f;
  bool _fade = false;
  bool _queue = false;  // music: append to the playlist

  void Fields(engine::FieldVisitor& v);
};

// Plays a list of timed cues through the audio manager, from the moment it is enabled: scripted
// scenes, demos and recordings. Cues run in time order; with `_loop` the list starts again after
// `_length` seconds.
class AudioCueSequence : public engine::Component {
  HN_TYPE(AudioCueSequence, engine::Component)

  std::vector<AudioCue> _cues;
  bool _loop = false;
  float _length = 0.0f;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  void Run(const AudioCue& cue);

  float _elapsed = 0.0f;
  std::size_t _next = 0;
};

}  // namespace framework
