/*
 * Drives a bystander that runs over the navigation mesh while attackers hunt it and rests once its
 * list of chasers is empty. Attackers keep that list through AddChaser and RemoveChaser, and
 * OnUpdate weighs it with the level state to pick running, resting or dancing; death comes from
 * outside through Dead. In play a running frame first checks for being cornered, then for a
 * reached or overdue goal. Init arms it once per life, and ResetAll must come before the next
 * Init.
 */
#include "game/people/GoodPeople.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/arena/NavMeshManager.h"
#include "game/people/BadPeople.h"
#include "game/people/HelperPeople.h"

namespace game {

using framework::ELevelState;

void GoodPeople::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_distanceToTarget", _distanceToTarget);
  v("_maxDeltaAngle", _maxDeltaAngle);
  v("_deadClip", _deadClip);
  v("_appearParticles", _appearParticles);
  v("_deadParticles", _deadParticles);
}

void GoodPeople::OnCreate() {
  _animator = GetComponent<engine::Animator>();
  _capsuleCollider = GetComponent<engine::CapsuleCollider>();
  _navMeshAgent = GetComponent<engine::NavMeshAgent>();
  // Room for as many chasers as attackers run at once, made with the copy rather than in play.
  _chasers.reserve(16);
}

void GoodPeople::SetTrigger(int id) {
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(id);
}

void GoodPeople::Init(int avoidancePriority) {
  if (_isInitialized) return;
  _isInitialized = true;
  if (engine::Animator* animator = _animator.Get()) animator->SetSpeed(0.0f);
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) {
    agent->SetEnabled(false);
    agent->SetAvoidancePriority(avoidancePriority);
  }
  engine::Transform& t = GetTransform();
  if (HelperPeople::LevelState() == ELevelState::Tutorial) {
    t.SetRotation(engine::Quaternion::Euler(0.0f, -90.0f, 0.0f));
  } else {
    // Chosen now although the agent sets off only after Appear, so that it already faces the way
    // it will run. The tutorial picks no goal here.
    _target = NavMeshManager::Instance()->RandomPosition();
    t.SetRotation(HelperPeople::LookFlat(t.GetPosition(), _target, t.GetRotation()));
  }
  HelperPeople::PlayEffects(_appearParticles, t.GetPosition());
}

void GoodPeople::OnUpdate() {
  if (!_isInitialized) return;
  const float dt = engine::Time::DeltaTime();
  switch (_state) {
    case EState::Appear:
      _tweenTime += dt;
      if (_tweenTime >= APPEAR_TIME) {
        _tweenTime = 0.0f;
        if (engine::Animator* animator = _animator.Get()) animator->SetSpeed(1.0f);
        if (engine::CapsuleCollider* collider = _capsuleCollider.Get()) collider->SetEnabled(true);
        engine::NavMeshAgent* agent = _navMeshAgent.Get();
        if (agent) agent->SetEnabled(true);
        if (HelperPeople::LevelState() != ELevelState::Tutorial && agent) agent->SetDestination(_target);
        _state = EState::Run;
        _stuckTime = 0.0f;
        _corneredTime = 0.0f;
        _lastPosition = GetTransform().GetPosition();
      }
      break;
    case EState::Run:
      switch (HelperPeople::LevelState()) {
        case ELevelState::Tutorial:
          if (_chasers.empty()) Rest();
          break;
        case ELevelState::GameOver0:
        case ELevelState::GameOver1:
          Rest();
          break;
        case ELevelState::Complete:
          Dance();
          break;
        default:
          if (_chasers.empty()) {
            Rest();
            break;
          }
          // Counts the time since the last goal was set, moving or not; at MAX_STUCK_TIME a new
          // goal is chosen, so one it cannot reach does not hold it for good.
          _stuckTime += dt;
          UpdateCornered(dt);
          if (engine::NavMeshAgent* agent = _navMeshAgent.Get();
              agent && (agent->GetRemainingDistance() <= REACHED_DISTANCE || _stuckTime >= MAX_STUCK_TIME)) {
            ChooseRunTarget();
            agent->SetDestination(_target);
            _stuckTime = 0.0f;
          }
          break;
      }
      break;
    case EState::Rest:
      switch (HelperPeople::LevelState()) {
        case ELevelState::Complete:
          Dance();
          break;
        case ELevelState::GameOver0:
        case ELevelState::GameOver1:
          break;
        default: {
          const engine::Vector3 position = GetTransform().GetPosition();
          // Squared to save a root: a _distanceToTarget of 2 gives 4, so a chaser 1.9 away (3.61)
          // sets it running and one 2.1 away (4.41) does not. A chaser still appearing counts too.
          const float reach = _distanceToTarget * _distanceToTarget;
          for (const auto& chaser : _chasers) {
            BadPeople* bad = chaser.Get();
            if (bad && (bad->GetTransform().GetPosition() - position).SqrMagnitude() <= reach) {
              Run();
              break;
            }
          }
          break;
        }
      }
      break;
    case EState::Dance:
    case EState::Dead:
      break;
  }
}

void GoodPeople::ChooseRunTarget() { ChooseRunTarget(GetTransform().Forward()); }

void GoodPeople::ChooseRunTarget(engine::Vector3 direction) {
  NavMeshManager* nav = NavMeshManager::Instance();
  _target = nav->RandomPositionByAngle(GetTransform().GetPosition(), direction, _maxDeltaAngle);
  // A zero vector is taken to mean that no spot was found in that direction, so a random position
  // replaces it.
  if (_target == engine::Vector3::Zero()) _target = nav->RandomPosition();
}

// The nearest chaser still chasing, and its distance; none without one.
BadPeople* GoodPeople::NearestChaser(float& distance) const {
  const engine::Vector3 position = GetTransform().GetPosition();
  BadPeople* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const auto& chaser : _chasers) {
    BadPeople* bad = chaser.Get();
    if (!bad || bad->GetState() != BadPeople::EState::Chase) continue;
    // Squared distances rank the same as real ones: chasers 3 and 2 away give 9 and 4, and the
    // single root at the end gives 2. With no chaser the distance stays infinite.
    const float d = (bad->GetTransform().GetPosition() - position).SqrMagnitude();
    if (d < best) {
      best = d;
      nearest = bad;
    }
  }
  distance = std::sqrt(best);
  return nearest;
}

// A chaser that has caught up with a bystander against a wall or in a dead end drives on into it
// (a chaser keeps to its path, the bystander makes way), and the bystander's way out often passes
// where the chaser stands. Once it has been held so for a while, it turns away from that chaser
// and the chaser backs off for a moment, which lets it out.
void GoodPeople::UpdateCornered(float dt) {
  const engine::Vector3 position = GetTransform().GetPosition();
  const float moved = engine::Vector3::Distance(position, _lastPosition);
  _lastPosition = position;
  float distance = 0.0f;
  BadPeople* chaser = NearestChaser(distance);
  // The movement limit scales with the frame: a CORNERED_SPEED of 0.5, say, allows 0.01 in 0.02 s.
  // One frame that fails a test starts the count over, and a chaser already giving way is not
  // asked again.
  if (!chaser || chaser->IsGivingWay() || distance > CORNERED_DISTANCE || dt <= 0.0f || moved > CORNERED_SPEED * dt) {
    _corneredTime = 0.0f;
    return;
  }
  _corneredTime += dt;
  if (_corneredTime < CORNERED_TIME) return;
  _corneredTime = 0.0f;
  // Points away from the chaser: with it at (0, 0, 1) and the bystander at the origin, (0, 0, -1).
  ChooseRunTarget(position - chaser->GetTransform().GetPosition());
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetDestination(_target);
  // OnUpdate tests the timeout right after this call; without the zero it could replace the new
  // goal at once.
  _stuckTime = 0.0f;
  chaser->GiveWay(position);
}

void GoodPeople::Run() {
  if (_state == EState::Run) return;
  _state = EState::Run;
  _corneredTime = 0.0f;
  // No position was recorded while it rested, so movement is measured afresh from here.
  _lastPosition = GetTransform().GetPosition();
  SetTrigger(TRIGGER_RUN);
  ChooseRunTarget();
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetDestination(_target);
  _stuckTime = 0.0f;
}

void GoodPeople::Rest() {
  if (_state == EState::Rest) return;
  _state = EState::Rest;
  SetTrigger(TRIGGER_REST);
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->ResetPath();
}

void GoodPeople::Dance() {
  if (_state == EState::Dance) return;
  _state = EState::Dance;
  SetTrigger(TRIGGER_DANCE);
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->ResetPath();
}

// Its chasers stay on the list: in play, a chasing attacker sees this state in its own update and
// looks for another target.
void GoodPeople::Dead() {
  if (_state == EState::Dead) return;
  _state = EState::Dead;
  SetTrigger(TRIGGER_DEAD);
  if (engine::CapsuleCollider* collider = _capsuleCollider.Get()) collider->SetEnabled(false);
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
  HelperPeople::PlaySound(_deadClip);
  HelperPeople::PlayEffects(_deadParticles, GetTransform().GetPosition());
  OnDead.Raise(this);
}

void GoodPeople::AddChaser(BadPeople* badPeople) {
  if (!badPeople) return;
  // An attacker may pick the same target again when it looks for a new one; it is still listed
  // once, so a single RemoveChaser clears it.
  if (std::find(_chasers.begin(), _chasers.end(), badPeople) == _chasers.end()) _chasers.emplace_back(badPeople);
}

void GoodPeople::RemoveChaser(BadPeople* badPeople) {
  auto it = std::find(_chasers.begin(), _chasers.end(), badPeople);
  if (it != _chasers.end()) _chasers.erase(it);
}

void GoodPeople::ResetAll() {
  _isInitialized = false;
  _state = EState::Appear;
  // Appear turns into Run without a trigger, so the animator is sent to the run animation here.
  SetTrigger(TRIGGER_RUN);
  // Chasers from the past life would keep it running, since in play only an empty list lets it
  // rest.
  _chasers.clear();
  if (engine::CapsuleCollider* collider = _capsuleCollider.Get()) collider->SetEnabled(false);
  if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
  _tweenTime = 0.0f;
  _stuckTime = 0.0f;
  _corneredTime = 0.0f;
}

}  // namespace game
