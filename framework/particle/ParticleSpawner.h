#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class Transform;
}

namespace framework {

class ParticleObject;

// Emits pooled effects at random intervals, places, rotations and sizes, through the particle
// manager; template i plays clip i when there is one.
class ParticleSpawner : public engine::Component {
  HN_TYPE(ParticleSpawner, engine::Component)

  // The most copies per template a scene or template file may ask to preload; more is refused.
  static constexpr int MAX_PRELOAD = 1000;

  // Raised with the clip's name and volume (1) for each sound a spawner plays, after it went to the
  // audio manager (when the scene has one).
  static inline engine::StaticEvent<const std::string&, float> OnPlaySound;

  // The first effect comes on the next frame.
  void Play();
  // Effects already spawned play out.
  void Stop();
  bool IsPlaying() const { return _isPlaying; }

  void Fields(engine::FieldVisitor& v) override;

  bool _playOnCreate = true;
  engine::Ref<engine::Transform> _targetTransform;
  bool _relativeX = true;
  bool _relativeY = true;
  bool _relativeZ = true;
  engine::Ref<engine::Transform> _particleParent;
  std::vector<engine::Ref<ParticleObject>> _templates;
  std::vector<std::string> _clips;
  int _preload = 1;
  engine::Vector3 _minPosition;
  engine::Vector3 _maxPosition;
  engine::Vector3 _minEulerAngles;
  engine::Vector3 _maxEluerAngles;
  float _minScale = 1.0f;
  float _maxScale = 1.0f;
  float _minInterval = 1.0f;
  float _maxInterval = 1.0f;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void SpawnOne();

  bool _isPlaying = false;
  float _interval = 0.0f;
};

}  // namespace framework
