/*
 * Runs the gunslinger as a small state machine fed by the level state and the touch dragger.
 * OnUpdate polls both and calls the entry operations, which set the state, switch the pistol and
 * its line and fire the animator's triggers. Drags arrive separately as events: they turn the body
 * at once but only store the hand angle, which OnLateUpdate lays over the animated hand bone
 * together with the kick of a shot. OnCreate must have found the bone and worked out the turn
 * speed before a drag can have an effect, and the per-frame work waits for Init.
 */
#include "game/cowboy/Cowboy.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "framework/audio/AudioManager.h"
#include "framework/general/Helper.h"
#include "framework/level/LevelManager.h"
#include "framework/raycast/TouchDragger.h"
#include "game/arena/GameDefine.h"
#include "game/cowboy/Pistol.h"

namespace game {

namespace {

using framework::ELevelState;

ELevelState LevelState() { return framework::LevelManager::Instance()->GetState(); }

}  // namespace

void Cowboy::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_touchDragger", _touchDragger);
  v("_pistol", _pistol);
  v("_unloadClip", _unloadClip);
  v("_minAngleY", _minAngleY);
  v("_maxAngleY", _maxAngleY);
  v("_screenScaleToRotate", _screenScaleToRotate);
  v("_minOffsetAngleHand", _minOffsetAngleHand);
  v("_maxOffsetAngleHand", _maxOffsetAngleHand);
  v("_handAxis", _handAxis);
}

void Cowboy::OnCreate() {
  _animator = GetComponent<engine::Animator>();
  // Kept before any snap to the ground moves him, so each later snap starts from the same spot.
  _defaultPosition = GetTransform().GetPosition();
  if (engine::Animator* animator = _animator.Get())
    _handTransform = animator->GetBoneTransform(engine::EHumanBodyBones::RightHand);
  // Degrees per pixel: a drag over _screenScaleToRotate % of the width sweeps the whole yaw range.
  // The same factor turns a vertical drag into hand angle. No density enters: a drag is measured
  // against the screen, so every phone turns the same share of the range for the same gesture.
  const float span = static_cast<float>(engine::Screen::Width()) * static_cast<float>(_screenScaleToRotate) / 100.0f;
  // On a screen 1080 pixels wide the defaults give a span of 864 pixels and 100 / 864 = 0.116
  // degrees per pixel. A span of zero gives speed 0, so drags turn nothing. The width is read
  // once, here.
  _rotateSpeedY = span > 0.0f ? (_maxAngleY - _minAngleY) / span : 0.0f;
}

void Cowboy::OnEnable() {
  if (framework::TouchDragger* dragger = _touchDragger.Get()) {
    dragger->OnDragging.Add(this, &Cowboy::HandleDragging);
    // Remembered so that OnDisable unsubscribes from this very dragger, even if _touchDragger has
    // been set to another since.
    _subscribedDragger = dragger;
  }
  EnvironmentManager::OnTypeChanged.Add(this, &Cowboy::HandleTypeChanged);
  EnvironmentManager::Instance();
  _snap = StartRoutine(SnapToGround());
}

void Cowboy::OnDisable() {
  if (framework::TouchDragger* dragger = _subscribedDragger.Get())
    dragger->OnDragging.Remove(this, &Cowboy::HandleDragging);
  _subscribedDragger = {};
  EnvironmentManager::OnTypeChanged.Remove(this, &Cowboy::HandleTypeChanged);
}

void Cowboy::Init() { _isInitialized = true; }

void Cowboy::Trigger(int id) {
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(id);
}

void Cowboy::ShowLine(bool show) {
  if (Pistol* pistol = _pistol.Get()) pistol->ShowLineRenderer(show);
}

// Leaves the yaw and the hand angle as they are; ResetAll clears those too.
void Cowboy::Idle() {
  if (_state == EState::Idle) return;
  _state = EState::Idle;
  if (Pistol* pistol = _pistol.Get()) pistol->GetSceneObject().SetActive(false);
  ShowLine(false);
  Trigger(TRIGGER_RESET);
}

void Cowboy::Ready() {
  if (_state == EState::Ready) return;
  _state = EState::Ready;
  if (Pistol* pistol = _pistol.Get()) pistol->GetSceneObject().SetActive(true);
  Trigger(TRIGGER_UNLOAD_GUN);
  if (_unloadClip) framework::AudioManager::Instance()->PlaySound(_unloadClip.Shared(), 1.0f, false);
}

void Cowboy::Aim() {
  if (_state == EState::Aim) return;
  _state = EState::Aim;
  ShowLine(true);
  Trigger(TRIGGER_AIM);
}

void Cowboy::Shoot() {
  // The state stays Shoot until the next OnUpdate, so a second call before then fires nothing.
  if (_state == EState::Shoot) return;
  _state = EState::Shoot;
  if (Pistol* pistol = _pistol.Get()) pistol->Fire();
  ShowLine(false);
  Trigger(TRIGGER_SHOOT);
  // Set and not added, so quick shots never stack the kick above KICK_ANGLE.
  _kick = KICK_ANGLE;
}

void Cowboy::Happy() {
  if (_state == EState::Victory) return;
  _state = EState::Victory;
  Trigger(TRIGGER_VICTORY);
}

void Cowboy::Sad() {
  if (_state == EState::Sad) return;
  _state = EState::Sad;
  Trigger(TRIGGER_SAD);
}

// Has no early return, unlike Idle: he can be in Idle already and still have a turned body or a
// tilted hand to clear.
void Cowboy::ResetAll() {
  _state = EState::Idle;
  if (Pistol* pistol = _pistol.Get()) pistol->GetSceneObject().SetActive(false);
  ShowLine(false);
  Trigger(TRIGGER_RESET);
  GetTransform().SetLocalEulerAngles(engine::Vector3::Zero());
  _angleHand = 0.0f;
  _kick = 0.0f;
}

void Cowboy::RotateHandUpDown(float deltaAngle) {
  // What goes past a limit is lost: at 45 with a limit of 50, a step of +10 gives 50, and a step
  // of -10 after it gives 40.
  _angleHand = engine::Mathf::Clamp(_angleHand + deltaAngle, _minOffsetAngleHand, _maxOffsetAngleHand);
}

void Cowboy::SetAngleHand(float angle) {
  _angleHand = engine::Mathf::Clamp(angle, _minOffsetAngleHand, _maxOffsetAngleHand);
}

void Cowboy::HandleDragging(engine::Vector2, engine::Vector2 deltaPosition) {
  if (LevelState() != ELevelState::Play) return;
  engine::Transform& t = GetTransform();
  // Normalised into [-180, 180], so a yaw stored as 350 is -10 before the drag is added.
  engine::Vector3 angles = framework::Helper::NormalizeAngle(t.GetLocalEulerAngles());
  // The clamp needs the signed angle: an unnormalised 350 would be cut to 50 and swing him round
  // from -10.
  angles.y = engine::Mathf::Clamp(angles.y + deltaPosition.x * _rotateSpeedY, _minAngleY, _maxAngleY);
  t.SetLocalEulerAngles(angles);
  RotateHandUpDown(deltaPosition.y * _rotateSpeedY);
}

void Cowboy::HandleTypeChanged(EnvironmentManager::EType) {
  // The running snap is stopped first, so two never move him at once.
  StopRoutine(_snap);
  _snap = StartRoutine(SnapToGround());
}

engine::Routine Cowboy::SnapToGround() {
  co_await engine::WaitForPhysicsStep{};
  // The ray starts 5 above his spot and is 10 long, so it finds ground up to 5 above or below it.
  // The mask limits it to the environment layer; without a hit he stays where he is.
  const engine::Vector3 origin = _defaultPosition + engine::Vector3(0.0f, 5.0f, 0.0f);
  if (auto hit = engine::Physics::Raycast(origin, engine::Vector3::Down(), 10.0f, 1 << GameDefine::LAYER_ENVIRONMENT()))
    GetTransform().SetPosition(hit->point);
}

void Cowboy::OnUpdate() {
  if (!_isInitialized) return;
  const ELevelState level = LevelState();
  // At most one transition is made per frame, so a finger already down when play starts raises the
  // gun a frame after Ready.
  switch (_state) {
    case EState::Idle:
      if (level == ELevelState::Play) Ready();
      break;
    case EState::Ready: {
      const framework::TouchDragger* dragger = _touchDragger.Get();
      if (level == ELevelState::Play && dragger && dragger->IsTouch())
        Aim();
      else if (level == ELevelState::Complete)
        Happy();
      else if (level == ELevelState::GameOver0 || level == ELevelState::GameOver1)
        Sad();
      break;
    }
    case EState::Aim: {
      const framework::TouchDragger* dragger = _touchDragger.Get();
      // A finger lifted outside Play fires nothing. A missing dragger counts as no touch.
      if (level == ELevelState::Play && !(dragger && dragger->IsTouch())) Shoot();
      break;
    }
    case EState::Shoot:
      // A shot lasts one frame; no entry actions of Ready (no trigger, no sound).
      _state = EState::Ready;
      break;
    // Nothing here leaves these two; a call from outside does, such as Revive or ResetAll.
    case EState::Victory:
    case EState::Sad:
      break;
  }
}

void Cowboy::OnLateUpdate() {
  if (!_isInitialized) return;
  engine::Transform* hand = _handTransform.Get();
  if (!hand) return;
  // On the pose the animation left in this frame, so the offset never adds up.
  hand->SetLocalRotation(hand->GetLocalRotation() * engine::Quaternion::AngleAxis(_angleHand + _kick, _handAxis));
  // The decay comes after the pose is set, so the first pose after a shot shows the full 14
  // degrees. Scaling by elapsed time over the half-life makes it independent of the frame rate: 7
  // degrees are left after 0.045 s, 3.5 after 0.09 s. Halving never reaches zero, so the rest is
  // cut below 0.05, after about 0.37 s.
  if (_kick > 0.0f) {
    _kick *= std::exp2(-engine::Time::DeltaTime() / KICK_HALF_LIFE);
    if (_kick < 0.05f) _kick = 0.0f;
  }
}

}  // namespace game
