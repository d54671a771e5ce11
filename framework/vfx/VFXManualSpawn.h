#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class VisualEffect;
}

namespace framework {

// Sends an event to the visual effect on its object at random intervals ("OnManualSpawn" by
// default), with a sound each time when it has one.
class VFXManualSpawn : public engine::Component {
  HN_TYPE(VFXManualSpawn, engine::Component)

  static constexpr const char* DEFAULT_EVENT = "OnManualSpawn";

  // Raised with the clip's name and volume (1) for each event's sound, after it went to the audio
  // manager (when the scene has one).
  static inline engine::StaticEvent<const std::string&, float> OnPlaySound;

  // The first event goes on the next frame.
  void Play();
  // Also stops the visual effect.
  void Stop();
  bool IsPlaying() const { return _isPlaying; }

  void Fields(engine::FieldVisitor& v) override;

  bool _playOnCreate = true;
  std::string _eventName = DEFAULT_EVENT;
  std::string _clip;
  float _minInterval = 1.0f;
  float _maxInterval = 1.0f;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  bool _isPlaying = false;
  engine::Ref<engine::VisualEffect> _visualEffect;
  float _interval = 0.0f;
};

}  // namespace framework
