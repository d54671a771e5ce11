/*
 * Backs a scene object with a Bullet body that the physics world builds and owns the timing of.
 * Setters store a value here first and then tell the world, but only while this body is registered
 * with it; otherwise the stored value waits. Until the Bullet body exists, velocities live in the
 * pending fields, poses come from the transform, and forces are dropped. Once it exists,
 * velocities, poses and forces go straight to Bullet, except that pose changes are written to the
 * transform and moves are left as requests for the world.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;

Rigidbody::Rigidbody() = default;

// Looks the world up with Find, not Get, so that destroying a body can't create a physics world
// during teardown.
Rigidbody::~Rigidbody() {
  if (_registered)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(*this);
}

void Rigidbody::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_mass", _mass);
  v("_drag", _drag);
  v("_angularDrag", _angularDrag);
  v("_useGravity", _useGravity);
  v("_isKinematic", _isKinematic);
  v("_constraints", _constraints);
  // Reading fills the fields without going through the setters, so a live body has to be rebuilt
  // from them here.
  if (v.IsReading()) StructureChanged();
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Register(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(*this);
}

void Rigidbody::ApplyMaterialSettings() {
  if (PhysicsWorld* w = PhysicsWorld::Find(); w && _registered) w->ApplyBodySettings(*this);
}

void Rigidbody::StructureChanged() {
  if (PhysicsWorld* w = PhysicsWorld::Find(); w && _registered) w->BodyChanged(*this);
}

void Rigidbody::SetMass(float mass) {
  // Bullet treats a mass of 0 as a static body, so zero, negative and NaN masses become a tiny
  // positive one.
  _mass = mass > 0.0f ? mass : 1e-7f;
  ApplyMaterialSettings();
}

void Rigidbody::SetDrag(float drag) {
  _drag = drag > 0.0f ? drag : 0.0f;
  ApplyMaterialSettings();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  _angularDrag = angularDrag > 0.0f ? angularDrag : 0.0f;
  ApplyMaterialSettings();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  _useGravity = useGravity;
  ApplyMaterialSettings();
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
  // An unchanged flag returns early because a change rebuilds the body and places its colliders
  // again.
  if (_isKinematic == isKinematic) return;
  _isKinematic = isKinematic;
  StructureChanged();
}

void Rigidbody::SetConstraints(ERigidbodyConstraints constraints) {
  _constraints = constraints;
  ApplyMaterialSettings();
}

Vector3 Rigidbody::GetVelocity() const { return _body ? FromBt(_body->getLinearVelocity()) : _pendingVelocity; }

void Rigidbody::SetVelocity(Vector3 velocity) {
  if (!_body) {
    _pendingVelocity = velocity;
    return;
  }
  // Only a body that exists refuses the write; before that, the pending velocity is stored even
  // for a kinematic one.
  if (_isKinematic) return;
  _body->setLinearVelocity(ToBt(velocity));
  // A zero velocity doesn't wake a sleeping body.
  if (velocity.SqrMagnitude() > 0.0f) _body->activate(true);
}

Vector3 Rigidbody::GetAngularVelocity() const {
  return _body ? FromBt(_body->getAngularVelocity()) : _pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity) {
  if (!_body) {
    _pendingAngularVelocity = angularVelocity;
    return;
  }
  if (_isKinematic) return;
  _body->setAngularVelocity(ToBt(angularVelocity));
  if (angularVelocity.SqrMagnitude() > 0.0f) _body->activate(true);
}

Vector3 Rigidbody::GetPosition() const {
  return _body ? FromBt(_body->getWorldTransform().getOrigin()) : GetTransform().GetPosition();
}

Quaternion Rigidbody::GetRotation() const {
  return _body ? FromBt(_body->getWorldTransform().getRotation()) : GetTransform().GetRotation();
}

void Rigidbody::SetPosition(Vector3 position) { GetTransform().SetPosition(position); }

void Rigidbody::SetRotation(Quaternion rotation) { GetTransform().SetRotation(rotation); }

void Rigidbody::AddForce(Vector3 force, EForceMode mode) {
  if (!_body || _isKinematic) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case EForceMode::Force:
      _body->applyCentralForce(f);
      break;
    case EForceMode::Acceleration:
      // Multiplying by the mass cancels Bullet's division by it: an acceleration of 3 on a mass of
      // 2 applies a force of 6. The floor matters because Fields can load a mass that SetMass
      // never clamped.
      _body->applyCentralForce(f * btScalar(std::max(_mass, 1e-7f)));
      break;
    case EForceMode::Impulse:
      _body->applyCentralImpulse(f);
      break;
    case EForceMode::VelocityChange:
      // Setting the velocity directly bypasses the linear factor that Bullet's force and impulse
      // calls apply, so it is applied here; an axis with factor 0 gains nothing.
      _body->setLinearVelocity(_body->getLinearVelocity() + f * _body->getLinearFactor());
      break;
    default:
      // An unknown mode leaves before the wake-up below.
      return;
  }
  _body->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, EForceMode mode) {
  if (!_body || _isKinematic) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case EForceMode::Force:
      _body->applyTorque(t);
      break;
    case EForceMode::Impulse:
      _body->applyTorqueImpulse(t);
      break;
    case EForceMode::Acceleration: {
      // Angular acceleration: the torque that gives it through the world inertia.
      const btMatrix3x3& inverse = _body->getInvInertiaTensorWorld();
      // Bullet keeps the inverse inertia, so it is inverted back: with an inertia of 2 about an
      // axis, an angular acceleration of 3 needs a torque of 6.
      _body->applyTorque(inverse.inverse() * t);
      break;
    }
    case EForceMode::VelocityChange:
      _body->setAngularVelocity(_body->getAngularVelocity() + t * _body->getAngularFactor());
      break;
    default:
      return;
  }
  _body->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, EForceMode mode) {
  if (!_body || _isKinematic) return;
  // Bullet expects the point as a world-space offset from the centre of mass, not as a position.
  const btVector3 arm = ToBt(position - GetPosition());
  const btVector3 f = ToBt(force);
  const btScalar mass = std::max(_mass, 1e-7f);
  switch (mode) {
    case EForceMode::Force:
      _body->applyForce(f, arm);
      break;
    case EForceMode::Acceleration:
      _body->applyForce(f * mass, arm);
      break;
    case EForceMode::Impulse:
      _body->applyImpulse(f, arm);
      break;
    case EForceMode::VelocityChange:
      // Scaling by mass makes the linear velocity change equal to the given vector; the spin still
      // depends on the arm and the inertia.
      _body->applyImpulse(f * mass, arm);
      break;
    default:
      return;
  }
  _body->activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier, EForceMode mode) {
  if (!_body || _isKinematic) return;
  const Vector3 at = GetPosition();
  const float distance = Vector3::Distance(at, position);
  if (radius > 0.0f && distance > radius) return;
  // Only the direction uses the lowered point; range and falloff use the real one. With the blast
  // at the origin, the body at (3, 0, 0), a modifier of 4, a radius of 10 and a force of 100, the
  // direction is (0.6, 0.8, 0), the falloff 0.7 and the push (42, 56, 0).
  const Vector3 from = position - Vector3(0, upwardsModifier, 0);
  const Vector3 direction = (at - from).Normalized();
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  AddForce(direction * (force * falloff), mode);
}

// Only records the request; a second call before it is used replaces the first. Position and
// rotation have separate flags, so either can be requested alone.
void Rigidbody::MovePosition(Vector3 position) {
  _movePosition = position;
  _hasMovePosition = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  _moveRotation = rotation.Normalized();
  _hasMoveRotation = true;
}

// Being in the world implies that the Bullet body exists, which is why this flag alone guards the
// pointer here and below.
bool Rigidbody::IsSleeping() const { return _inWorld && _body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Sleep() {
  if (!_inWorld) return;
  // Velocities are cleared first so that the body doesn't resume its old motion when it wakes.
  _body->setLinearVelocity(btVector3(0, 0, 0));
  _body->setAngularVelocity(btVector3(0, 0, 0));
  _body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (_inWorld) _body->activate(true);
}

}  // namespace engine
