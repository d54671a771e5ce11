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
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "framework/particle/ParticleObject.h"
#include "game/people/IPeople.h"

namespace game {

class GoodPeople;
class PeopleGenerator;

// An attacker: starts right behind the bystander it hunts and chases it, re-aiming its path at a
// fixed interval. When its target is dead it takes the nearest living bystander, preferring those
// at rest, and dances while nobody is left. It backs off for a moment when its target is cornered.
// It never harms its target and dies only when shot or when the level is won.
class BadPeople : public engine::Component, public IPeople {
  HN_TYPE(BadPeople, engine::Component)

  enum class EState { Appear = 0, Chase = 1, Dance = 2, Dead = 3 };

  static constexpr float APPEAR_TIME = 1.0f;
  // Making way for a cornered target (see GiveWay): long and far enough to clear a dead-end lane.
  static constexpr float GIVE_WAY_TIME = 1.5f;
  static constexpr float GIVE_WAY_DISTANCE = 3.0f;
  // While it makes way it is the least important agent, so that it steps aside for everyone.
  static constexpr int GIVE_WAY_PRIORITY = 99;
  static constexpr int TRIGGER_CHASE = engine::StringToHash("Chase");
  static constexpr int TRIGGER_DANCE = engine::StringToHash("Dance");
  static constexpr int TRIGGER_DEAD = engine::StringToHash("Dead");

  // Raised when an attacker dies (to the listeners of its world).
  static inline engine::StaticEvent<BadPeople*> OnDead;

  // Arms the attacker once per life: hunting `target`, frozen, agent off with this priority,
  // standing _distanceToTarget behind the target and facing it.
  void Init(GoodPeople* target, int avoidancePriority);
  void Chase();
  // Makes way for a target it has cornered: for GIVE_WAY_TIME it walks GIVE_WAY_DISTANCE away from
  // `from` at the lowest avoidance priority (still chasing, still shootable), then goes after its
  // target again.
  void GiveWay(engine::Vector3 from);
  bool IsGivingWay() const { return _giveWayTime > 0.0f; }
  void Dance();
  void Dead() override;
  void ResetAll();

  bool IsInitialized() const { return _isInitialized; }
  EState GetState() const { return _state; }
  GoodPeople* GetTarget() const;
  engine::NavMeshAgent* GetAgent() const { return _navMeshAgent.Get(); }
  PeopleGenerator* GetPeopleGenerator() const;
  // The generator asked for the nearest living bystander; by default the scene's generator, found
  // when the component is created.
  void SetPeopleGenerator(PeopleGenerator* generator);

  void Fields(engine::FieldVisitor& v) override;

  // Per-scene fields.
  float _distanceToTarget = 1.0f;        // how far behind its target it starts
  float _setDestinationInterval = 0.3f;  // seconds between path updates while chasing
  engine::AssetRef<engine::AudioClip> _deadClip;
  std::vector<engine::Ref<framework::ParticleObject>> _appearParticles;
  std::vector<engine::Ref<framework::ParticleObject>> _deadParticles;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void SetTrigger(int id);
  void Retarget();
  void EndGiveWay();

  bool _isInitialized = false;
  EState _state = EState::Appear;
  engine::Ref<GoodPeople> _target;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::CapsuleCollider> _capsuleCollider;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  engine::Ref<PeopleGenerator> _peopleGenerator;
  float _tweenTime = 0.0f;
  float _currentSetDestinationInterval = 0.0f;
  float _giveWayTime = 0.0f;
  int _avoidancePriority = 0;
};

// The name of an attacker's state, as the state dumps write it.
constexpr std::string_view ToString(BadPeople::EState s) {
  switch (s) {
    case BadPeople::EState::Appear:
      return "Appear";
    case BadPeople::EState::Chase:
      return "Chase";
    case BadPeople::EState::Dance:
      return "Dance";
    case BadPeople::EState::Dead:
      return "Dead";
  }
  return "?";
}

}  // namespace game
