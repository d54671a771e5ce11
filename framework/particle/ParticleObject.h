#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "framework/objectpool/ObjectPoolBehaviour.h"

namespace engine {
class ParticleSystem;
}

namespace framework {

// A pooled effect: rescales itself to the size ratio it is spawned at (relative to the ratio it
// had), plays its particle systems, and gives itself back to its pool at the first check that
// finds them all dead (children included).
class ParticleObject : public ObjectPoolBehaviour {
  HN_TYPE(ParticleObject, ObjectPoolBehaviour)

  // Restores the stored local scale, rescales by scaleRatio / current ratio when it changed, plays
  // and starts the end-of-life watch. A ratio of 0 or less is refused with a warning: the effect
  // plays at the scale it has.
  void Init(float scaleRatio);
  // Clears every particle system of the effect, children included, and ends the watch.
  void ResetAll();

  float GetCheckInterval() const { return _checkInterval; }
  void SetCheckInterval(float seconds) { _checkInterval = seconds; }
  float GetCurrentScaleRatio() const { return _currentScaleRatio; }
  bool IsWatching() const { return _watching; }
  const std::vector<engine::Ref<engine::ParticleSystem>>& GetParticles() const { return _particles; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  // The watch: game time counted frame by frame, a check every `_checkInterval` (every frame at 0
  // or less). Counted here rather than in a routine so that a spawn allocates nothing.
  void OnUpdate() override;

 private:
  bool AnyAlive() const;

  float _checkInterval = 1.0f;
  std::vector<engine::Ref<engine::ParticleSystem>> _particles;
  float _currentScaleRatio = 1.0f;
  engine::Vector3 _localScale = engine::Vector3::One();
  bool _watching = false;
  float _sinceCheck = 0.0f;
};

}  // namespace framework
