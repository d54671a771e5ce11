#pragma once
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "framework/particle/ParticleObject.h"
#include "game/people/IPeople.h"

namespace game {

class BadPeople;

// A bystander: rests while nobody hunts it, runs from a hunter that comes close and keeps running
// to random places ahead of it while hunted; cornered by a hunter, it breaks away from it. It dies
// only when shot. Taken from a pool by the people generator, which calls ResetAll and then Init for
// every life.
class GoodPeople : public engine::Component, public IPeople {
  HN_TYPE(GoodPeople, engine::Component)

  enum class EState { Appear = 0, Run = 1, Dance = 2, Rest = 3, Dead = 4 };

  // The longest run towards one target before another is chosen.
  static constexpr float MAX_STUCK_TIME = 15.0f;
  // Spent frozen and untouchable (collider off) before the first run.
  static constexpr float APPEAR_TIME = 1.0f;
  // A run target this close is reached.
  static constexpr float REACHED_DISTANCE = 0.5f;
  // Cornered: while running, a chaser within CORNERED_DISTANCE and no more headway than
  // CORNERED_SPEED for CORNERED_TIME. It then breaks away from that chaser, which makes way.
  static constexpr float CORNERED_DISTANCE = 0.9f;
  static constexpr float CORNERED_SPEED = 0.3f;
  static constexpr float CORNERED_TIME = 1.0f;
  static constexpr int TRIGGER_RUN = engine::StringToHash("Run");
  static constexpr int TRIGGER_DANCE = engine::StringToHash("Dance");
  static constexpr int TRIGGER_REST = engine::StringToHash("Rest");
  static constexpr int TRIGGER_DEAD = engine::StringToHash("Dead");

  // Raised when a bystander dies (to the listeners of its world).
  static inline engine::StaticEvent<GoodPeople*> OnDead;

  // Arms the bystander once per life: frozen, agent off with this priority, facing a random target
  // (in the tutorial, facing yaw -90 with no target).
  void Init(int avoidancePriority);
  void Run();
  void Dance();
  void Rest();
  void Dead() override;
  void AddChaser(BadPeople* badPeople);
  void RemoveChaser(BadPeople* badPeople);
  // Back to the start of a life: not initialised, appearing, no chasers, collider and agent off.
  void ResetAll();

  bool IsInitialized() const { return _isInitialized; }
  EState GetState() const { return _state; }
  engine::Vector3 GetTarget() const { return _target; }
  const std::vector<engine::Ref<BadPeople>>& GetChasers() const { return _chasers; }
  float GetStuckTime() const { return _stuckTime; }
  engine::NavMeshAgent* GetAgent() const { return _navMeshAgent.Get(); }

  void Fields(engine::FieldVisitor& v) override;

  // Per-scene fields.
  float _distanceToTarget = 1.0f;  // a resting bystander runs when a hunter is this close
  float _maxDeltaAngle = 90.0f;    // half-angle of the cone ahead where run targets are chosen
  engine::AssetRef<engine::AudioClip> _deadClip;
  // Effects played where the bystander appears and where it falls (optional).
  std::vector<engine::Ref<framework::ParticleObject>> _appearParticles;
  std::vector<engine::Ref<framework::ParticleObject>> _deadParticles;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  // A random run target within _maxDeltaAngle of ahead (or of `direction`); anywhere when none.
  void ChooseRunTarget();
  void ChooseRunTarget(engine::Vector3 direction);
  BadPeople* NearestChaser(float& distance) const;
  void UpdateCornered(float dt);
  void SetTrigger(int id);

  bool _isInitialized = false;
  EState _state = EState::Appear;
  engine::Vector3 _target;
  std::vector<engine::Ref<BadPeople>> _chasers;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::CapsuleCollider> _capsuleCollider;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  float _tweenTime = 0.0f;
  float _stuckTime = 0.0f;
  float _corneredTime = 0.0f;
  engine::Vector3 _lastPosition;
};

// The name of a bystander's state, as the state dumps write it.
constexpr std::string_view ToString(GoodPeople::EState s) {
  switch (s) {
    case GoodPeople::EState::Appear:
      return "Appear";
    case GoodPeople::EState::Run:
      return "Run";
    case GoodPeople::EState::Dance:
      return "Dance";
    case GoodPeople::EState::Rest:
      return "Rest";
    case GoodPeople::EState::Dead:
      return "Dead";
  }
  return "?";
}

}  // namespace game
