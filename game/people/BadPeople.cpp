/*
 * Runs an attacker as a state machine stepped each frame by OnUpdate, which does nothing until
 * Init has armed it. After the Appear second it chases, and from then on the level state and its
 * target's state decide between chasing, dancing and dying. Attacker and bystander hold each
 * other: the one has a target, the other a list of chasers, from which Dead takes this one off.
 * ResetAll must come before Init can arm the same object again.
 */
#include "game/people/BadPeople.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/people/GoodPeople.h"
#include "game/people/HelperPeople.h"
#include "game/people/PeopleGenerator.h"

namespace game {

using framework::ELevelState;

void BadPeople::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_distanceToTarget", _distanceToTarget);
  v("_setDestinationInterval", _setDestinationInterval);
  v("_deadClip", _deadClip);
  v("_appearParticles", _appearParticles);
  v("_deadParticles", _deadParticles);
}

GoodPeople* BadPeople::GetTarget() const { return _target.Get(); }
PeopleGenerator* BadPeople::GetPeopleGenerator() const { return _peopleGenerator.Get(); }
void BadPeople::SetPeopleGenerator(PeopleGenerator* generator) { _peopleGenerator = generator; }

void BadPeople::OnCreate() {
  _animator = GetComponent<engine::Animator>();
  _capsuleCollider = GetComponent<engine::CapsuleCollider>();
  _navMeshAgent = GetComponent<engine::NavMeshAgent>();
  if (!_peopleGenerator) _peopleGenerator = engine::SceneManager::FindObjectOfType<PeopleGenerator>();
}

void BadPeople::SetTrigger(int id) {
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(id);
}

void BadPeople::Init(GoodPeople* target, int avoidancePriority) {
  if (_isInitialized) return;
  _isInitialized = true;
  _target = target;
  if (target) target->AddChaser(this);
  // Stands still until APPEAR_TIME is over: the animation is frozen, and with the agent off no
  // path steers it away from the spot set below.
  if (engine::Animator* animator = _animator.Get()) animator->SetSpeed(0.0f);
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) {
    agent->SetEnabled(false);
    agent->SetAvoidancePriority(avoidancePriority);
  }
  _avoidancePriority = avoidancePriority;
  engine::Transform& t = GetTransform();
  if (target) {
    const engine::Transform& tt = target->GetTransform();
    // A target at the origin whose forward is (0, 0, 1) puts it at (0, 0, -1) for a distance of 1.
    const engine::Vector3 behind = tt.GetPosition() - tt.Forward() * _distanceToTarget;
    t.SetPositionAndRotation(behind, HelperPeople::LookFlat(behind, tt.GetPosition(), tt.GetRotation()));
  }
  HelperPeople::PlayEffects(_appearParticles, t.GetPosition());
}

void BadPeople::OnUpdate() {
  if (!_isInitialized) return;
  const float dt = engine::Time::DeltaTime();
  switch (_state) {
    case EState::Appear:
      _tweenTime += dt;
      if (_tweenTime >= APPEAR_TIME) {
        _tweenTime = 0.0f;
        if (engine::Animator* animator = _animator.Get()) animator->SetSpeed(1.0f);
        if (engine::CapsuleCollider* collider = _capsuleCollider.Get()) collider->SetEnabled(true);
        if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(true);
        _state = EState::Chase;
      }
      break;
    case EState::Chase:
      switch (HelperPeople::LevelState()) {
        case ELevelState::Tutorial:
          break;
        case ELevelState::Complete:
          // A win ends it the same way as a shot, with sound, particles and OnDead; one already
          // dancing dances on.
          Dead();
          break;
        case ELevelState::GameOver0:
        case ELevelState::GameOver1:
          Dance();
          break;
        default: {
          GoodPeople* target = _target.Get();
          if (!target || target->GetState() == GoodPeople::EState::Dead) {
            Retarget();
            target = _target.Get();
          }
          if (!target) {
            Dance();
            break;
          }
          // Skips the path update below, which would overwrite the way out. With 1.5 s left a 0.02
          // s frame leaves 1.48 s; once the frame covers the rest, the chase resumes in this same
          // update.
          if (_giveWayTime > 0.0f) {
            if (_giveWayTime > dt) {
              _giveWayTime -= dt;
              break;
            }
            EndGiveWay();
            _currentSetDestinationInterval = 0.0f;  // after the target again at once
          }
          _currentSetDestinationInterval -= dt;
          if (_currentSetDestinationInterval <= 0.0f) {
            if (engine::NavMeshAgent* agent = _navMeshAgent.Get())
              agent->SetDestination(target->GetTransform().GetPosition());
            // Adding keeps the overshoot: from 0 a 0.02 s frame gives -0.02, a path is set and
            // 0.28 s remain, so the pace holds on average.
            _currentSetDestinationInterval += _setDestinationInterval;
          }
          break;
        }
      }
      break;
    case EState::Dance:
      switch (HelperPeople::LevelState()) {
        case ELevelState::Complete:
        case ELevelState::GameOver0:
        case ELevelState::GameOver1:
          break;
        default:
          // Tried each frame, so the dance ends as soon as a living bystander is found.
          Retarget();
          if (_target) Chase();
          break;
      }
      break;
    case EState::Dead:
      break;
  }
}

// The nearest living bystander (resting ones first), which then counts this attacker as a chaser.
void BadPeople::Retarget() {
  PeopleGenerator* generator = _peopleGenerator.Get();
  GoodPeople* target = generator ? generator->GetNearestLiveTarget(GetTransform().GetPosition()) : nullptr;
  _target = target;
  if (target) target->AddChaser(this);
}

void BadPeople::Chase() {
  if (_state == EState::Chase) return;
  _state = EState::Chase;
  SetTrigger(TRIGGER_CHASE);
  _currentSetDestinationInterval = 0.0f;
}

void BadPeople::GiveWay(engine::Vector3 from) {
  if (_state != EState::Chase) return;
  engine::NavMeshAgent* agent = _navMeshAgent.Get();
  if (!agent) return;
  const engine::Vector3 position = GetTransform().GetPosition();
  auto flat = [](engine::Vector3 v) { return engine::Vector3(v.x, 0.0f, v.z); };
  // Height is left out. At the origin with `from` at (1, 0, 0), away is (-1, 0, 0) and the goal
  // (-3, 0, 0).
  engine::Vector3 away = flat(position - from);
  // Standing right on `from` leaves no direction to normalize, so it backs off instead.
  if (away.SqrMagnitude() < 1e-6f) away = flat(-GetTransform().Forward());
  if (away.SqrMagnitude() < 1e-6f) return;
  agent->SetDestination(position + away.Normalized() * GIVE_WAY_DISTANCE);
  agent->SetAvoidancePriority(GIVE_WAY_PRIORITY);
  _giveWayTime = GIVE_WAY_TIME;
}

void BadPeople::EndGiveWay() {
  // Leaves the agent alone unless it was making way, so Dance and Dead can call this
  // unconditionally.
  if (_giveWayTime <= 0.0f) return;
  _giveWayTime = 0.0f;
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetAvoidancePriority(_avoidancePriority);
}

void BadPeople::Dance() {
  if (_state == EState::Dance) return;
  EndGiveWay();
  _state = EState::Dance;
  SetTrigger(TRIGGER_DANCE);
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->ResetPath();
}

void BadPeople::Dead() {
  if (_state == EState::Dead) return;
  EndGiveWay();
  _state = EState::Dead;
  SetTrigger(TRIGGER_DEAD);
  if (GoodPeople* target = _target.Get()) target->RemoveChaser(this);
  if (engine::CapsuleCollider* collider = _capsuleCollider.Get()) collider->SetEnabled(false);
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
  HelperPeople::PlaySound(_deadClip);
  HelperPeople::PlayEffects(_deadParticles, GetTransform().GetPosition());
  // Comes last, so that listeners find it Dead, off its target's list, with collider and agent
  // disabled.
  OnDead.Raise(this);
}

void BadPeople::ResetAll() {
  _isInitialized = false;
  _state = EState::Appear;
  // Appear turns into Chase without a trigger, so the animator is sent to the chase animation
  // here.
  SetTrigger(TRIGGER_CHASE);
  _target = nullptr;
  if (engine::CapsuleCollider* collider = _capsuleCollider.Get()) collider->SetEnabled(false);
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
  _tweenTime = 0.0f;
  _currentSetDestinationInterval = 0.0f;
  // The agent's priority is not restored here, as the next Init sets it anew.
  _giveWayTime = 0.0f;
}

}  // namespace game
