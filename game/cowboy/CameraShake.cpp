/*
 * Shakes the camera when the pistol fires. Shots raise a trauma value, and each late update lowers
 * it and sets the pose from the stored base pose plus noise. Nothing is added to the previous
 * frame's pose, so no drift builds up.
 */
#include "game/cowboy/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/cowboy/Pistol.h"

namespace game {

namespace {

// Smooth noise in [-1, 1]: a sum of two sines at unrelated rates, a different phase per channel.
float Wave(float t, float seed) { return 0.6f * std::sin(t * 1.00f + seed) + 0.4f * std::sin(t * 2.31f + seed * 1.7f); }

}  // namespace

void CameraShake::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_traumaPerShot", _traumaPerShot);
  v("_decayPerSecond", _decayPerSecond);
  v("_maxAngle", _maxAngle);
  v("_maxOffset", _maxOffset);
  v("_frequency", _frequency);
}

void CameraShake::OnCreate() {
  _basePosition = GetTransform().GetLocalPosition();
  _baseRotation = GetTransform().GetLocalRotation();
}

void CameraShake::OnEnable() { Pistol::OnFired.Add(this, &CameraShake::HandleFired); }

// Restores the pose too, since a shake cut short would leave the camera tilted.
void CameraShake::OnDisable() {
  Pistol::OnFired.Remove(this, &CameraShake::HandleFired);
  _trauma = 0.0f;
  GetTransform().SetLocalPosition(_basePosition);
  GetTransform().SetLocalRotation(_baseRotation);
}

// Two quick shots give 0.55 + 0.55 = 1.1, held at 1.
void CameraShake::AddTrauma(float amount) { _trauma = std::clamp(_trauma + amount, 0.0f, 1.0f); }

void CameraShake::OnLateUpdate() {
  if (_trauma <= 0.0f) return;
  const float dt = engine::Time::DeltaTime();
  _time += dt * _frequency;
  _trauma = std::max(0.0f, _trauma - _decayPerSecond * dt);
  engine::Transform& t = GetTransform();
  // The base pose must be set on this very frame; later ones return at the top.
  if (_trauma <= 0.0f) {
    t.SetLocalPosition(_basePosition);
    t.SetLocalRotation(_baseRotation);
    return;
  }
  const float shake = GetShake();
  const engine::Vector3 angles(_maxAngle * shake * Wave(_time, 0.0f), _maxAngle * shake * Wave(_time, 11.0f),
                               _maxAngle * shake * Wave(_time, 23.0f));
  const engine::Vector3 offset(_maxOffset * shake * Wave(_time, 37.0f), _maxOffset * shake * Wave(_time, 41.0f), 0.0f);
  // The offset is turned by the base rotation, so the camera slides along its own right and up
  // axes.
  t.SetLocalPosition(_basePosition + _baseRotation * offset);
  t.SetLocalRotation(_baseRotation * engine::Quaternion::Euler(angles));
}

}  // namespace game
