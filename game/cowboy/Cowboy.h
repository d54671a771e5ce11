#pragma once
#include <memory>
#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "framework/raycast/TouchDragger.h"
#include "game/arena/EnvironmentManager.h"
#include "game/cowboy/Pistol.h"

namespace game {

// The gunslinger. He stands on his spot; in play a finger down raises the gun and shows the aim
// line, a drag turns his body (yaw) and tilts his gun hand, the finger lifted fires one shot. He
// cheers on a won level and grieves on a lost one. The main game manager resets him on the home
// screen, makes him ready after a continue and scripts him in the tutorial.
class Cowboy : public engine::Component {
  HN_TYPE(Cowboy, engine::Component)

  enum class EState { Idle = 0, Ready = 1, Aim = 2, Shoot = 3, Victory = 4, Sad = 5 };

  static constexpr int TRIGGER_UNLOAD_GUN = engine::StringToHash("UnloadGun");
  static constexpr int TRIGGER_AIM = engine::StringToHash("Aim");
  static constexpr int TRIGGER_SHOOT = engine::StringToHash("Shoot");
  static constexpr int TRIGGER_VICTORY = engine::StringToHash("Victory");
  static constexpr int TRIGGER_SAD = engine::StringToHash("Sad");
  static constexpr int TRIGGER_RESET = engine::StringToHash("Reset");

  // The gun hand's kick on a shot, in degrees about the hand's own axis (the same axis as the hand
  // angle, upwards), and how fast it settles (its half-life in seconds). Only the look: the aim line
  // is not moved by it before the shot, and the kick has settled long before the next aim matters.
  static constexpr float KICK_ANGLE = 14.0f;
  static constexpr float KICK_HALF_LIFE = 0.045f;

  // Sets IsInitialized, once; until then nothing runs each frame.
  void Init();
  bool IsInitialized() const { return _isInitialized; }
  EState GetState() const { return _state; }

  // Entry operations; each does nothing when already in its state (Happy enters Victory).
  void Idle();
  void Ready();
  void Aim();
  void Shoot();
  void Happy();
  void Sad();
  // After a continue: Ready().
  void Revive() { Ready(); }
  // The start pose: Idle, the gun away, the body unturned, the hand angle 0.
  void ResetAll();

  void RotateHandUpDown(float deltaAngle);
  void SetAngleHand(float angle);
  float GetAngleHand() const { return _angleHand; }
  float GetRotateSpeedY() const { return _rotateSpeedY; }
  engine::Vector3 GetDefaultPosition() const { return _defaultPosition; }
  Pistol* GetPistol() const { return _pistol.Get(); }
  framework::TouchDragger* GetTouchDragger() const { return _touchDragger.Get(); }
  engine::Transform* GetHandTransform() const { return _handTransform.Get(); }

  void Fields(engine::FieldVisitor& v) override;

  // Per-scene fields.
  engine::Ref<framework::TouchDragger> _touchDragger;
  engine::Ref<Pistol> _pistol;
  engine::AssetRef<engine::AudioClip> _unloadClip;
  float _minAngleY = -50.0f;
  float _maxAngleY = 50.0f;
  int _screenScaleToRotate = 80;  // percent of the screen width a drag covers to sweep the whole yaw range
  float _minOffsetAngleHand = -20.0f;
  float _maxOffsetAngleHand = 50.0f;
  // The hand bone's own axis the hand angle turns about; a rig whose barrel runs along the hand's y
  // turns it about x instead, so that the angle tilts the gun up and down.
  engine::Vector3 _handAxis{0.0f, 1.0f, 0.0f};

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

 private:
  void HandleDragging(engine::Vector2 position, engine::Vector2 deltaPosition);
  void HandleTypeChanged(EnvironmentManager::EType type);
  void ShowLine(bool show);
  void Trigger(int id);
  engine::Routine SnapToGround();

  bool _isInitialized = false;
  EState _state = EState::Idle;
  engine::Ref<engine::Animator> _animator;
  engine::Vector3 _defaultPosition;
  engine::Ref<engine::Transform> _handTransform;
  float _rotateSpeedY = 0.0f;
  float _angleHand = 0.0f;
  float _kick = 0.0f;
  engine::RoutineHandle _snap;
  engine::Ref<framework::TouchDragger> _subscribedDragger;
};

// The name of the gunslinger's state, as the state dumps write it.
constexpr std::string_view ToString(Cowboy::EState s) {
  switch (s) {
    case Cowboy::EState::Idle:
      return "Idle";
    case Cowboy::EState::Ready:
      return "Ready";
    case Cowboy::EState::Aim:
      return "Aim";
    case Cowboy::EState::Shoot:
      return "Shoot";
    case Cowboy::EState::Victory:
      return "Victory";
    case Cowboy::EState::Sad:
      return "Sad";
  }
  return "?";
}

}  // namespace game
