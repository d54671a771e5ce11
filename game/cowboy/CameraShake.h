#pragma once
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace game {

// A short shake of the camera on every shot. Each shot adds trauma (capped at 1); the trauma falls
// at a steady rate, and the camera is moved and turned by the square of it, along smooth noise,
// from the pose it has in the scene. A single shot fades within about a fifth of a second, a
// burst within half a second. Nothing but the view moves: the aim line and the game do not see it.
class CameraShake : public engine::Component {
  HN_TYPE(CameraShake, engine::Component)

  void AddTrauma(float amount);
  float GetTrauma() const { return _trauma; }
  // The shake's size now: trauma squared.
  float GetShake() const { return _trauma * _trauma; }

  void Fields(engine::FieldVisitor& v) override;

  float _traumaPerShot = 0.55f;
  float _decayPerSecond = 2.2f;
  float _maxAngle = 2.4f;    // degrees of pitch, yaw and roll at full shake
  float _maxOffset = 0.09f;  // metres at full shake
  float _frequency = 22.0f;  // of the noise, per second

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  void HandleFired() { AddTrauma(_traumaPerShot); }

  float _trauma = 0.0f;
  float _time = 0.0f;
  engine::Vector3 _basePosition;
  engine::Quaternion _baseRotation;
};

}  // namespace game
