/*
 * Keeps a Bullet constraint in step with the joint's settings and bodies. Setters only mark the
 * joint dirty; Build later drops the old constraint and makes a new one from the current
 * transforms. TestBroken detects a constraint that gave way, and NotifyBroken then tells the
 * listeners and destroys the joint. The constraint refers to the bodies' Bullet objects, so it has
 * to be dropped before either of them goes away.
 */
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <exception>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/IJointBreakListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using bullet::FromBt;
using bullet::Pose;
using bullet::ToBt;

Joint::Joint() = default;

Rigidbody* Joint::GetConnectedBody() const { return _connectedBody.Get(); }

// Find may give no world, for instance when it is already gone, and then there is nothing to
// unregister from.
Joint::~Joint() {
  if (_registered)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(*this);
}

void Joint::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_connectedBody", _connectedBody);
  v("_anchor", _anchor);
  v("_connectedAnchor", _connectedAnchor);
  v("_autoConfigureConnectedAnchor", _autoConfigureConnectedAnchor);
  v("_breakForce", _breakForce);
  v("_breakTorque", _breakTorque);
  v("_enableCollision", _enableCollision);
  v("_enablePreprocessing", _enablePreprocessing);
  if (v.IsReading()) MarkDirty();
}

void Joint::OnEnable() {
  _registered = true;
  PhysicsWorld::Get().Register(*this);
}

void Joint::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(*this);
  _registered = false;
}

// The flag is set even while unregistered, so a change made on a disabled joint is still there to
// be built once it is enabled.
void Joint::MarkDirty() {
  _dirty = true;
  if (_registered)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->MarkStructureDirty();
}

void Joint::SetConnectedBody(Rigidbody* body) {
  _connectedBody = body;
  MarkDirty();
}
void Joint::SetAnchor(Vector3 anchor) {
  _anchor = anchor;
  MarkDirty();
}
// While auto-configure is on, the next Build overwrites this value.
void Joint::SetConnectedAnchor(Vector3 anchor) {
  _connectedAnchor = anchor;
  MarkDirty();
}
void Joint::SetAutoConfigureConnectedAnchor(bool value) {
  _autoConfigureConnectedAnchor = value;
  MarkDirty();
}
// The threshold is only handed to Bullet in Build, so a new limit needs a rebuild, which also
// takes the current pose as the new starting pose.
void Joint::SetBreakForce(float force) {
  _breakForce = force;
  MarkDirty();
}
void Joint::SetBreakTorque(float torque) {
  _breakTorque = torque;
  MarkDirty();
}
void Joint::SetEnableCollision(bool value) {
  _enableCollision = value;
  MarkDirty();
}

bool Joint::Uses(const Rigidbody& body) const { return _bodyA == &body || _bodyB == &body; }

void Joint::DropConstraint(btDiscreteDynamicsWorld& world) {
  // The world holds a plain pointer to the constraint, so it must be removed there before it is
  // freed.
  if (_constraint) world.removeConstraint(_constraint.get());
  _constraint.reset();
  _bodyA = _bodyB = nullptr;
}

void Joint::Build(btDiscreteDynamicsWorld& world) {
  DropConstraint(world);
  if (_broken) return;
  Rigidbody* own = GetComponent<Rigidbody>();
  if (!own || !own->_inWorld) {
    if (!own && !_warned) {
      _warned = true;
      Log::Warning("{} on \"{}\" needs a Rigidbody on the same object", GetType().Name(), GetSceneObject().GetName());
    }
    return;  // stays dirty: made once the body is in the world
  }
  Rigidbody* other = _connectedBody.Get();
  // Returning before `_dirty` is cleared keeps the joint waiting until the connected body is in
  // the world. A joint connected to its own body gets no constraint.
  if (other && (!other->_inWorld || other == own)) return;
  _dirty = false;

  const Transform& t = GetTransform();
  const btTransform poseA = Pose(t.GetPosition(), t.GetRotation());
  const Vector3 worldAnchor = t.TransformPoint(_anchor);
  // The joint's frame in A's space: at the anchor, turned as the subclass asks.
  const btTransform frameWorld = Pose(worldAnchor, t.GetRotation() * FrameRotation());
  // With unit scale and no rotation, an object at (2, 0, 0) with anchor (0, 1, 0) has its world
  // anchor at (2, 1, 0) and frame A's origin at (0, 1, 0).
  const btTransform frameA = poseA.inverse() * frameWorld;

  btRigidBody& bodyB = other ? *other->_body : btTypedConstraint::getFixedBody();
  const btTransform poseB = other ? Pose(other->GetTransform().GetPosition(), other->GetTransform().GetRotation())
                                  : btTransform::getIdentity();
  // The same world frame seen from B, so the two coincide at the start; a body at (5, 0, 0) would
  // get origin (-3, 1, 0) in that example.
  btTransform frameB = poseB.inverse() * frameWorld;
  if (_autoConfigureConnectedAnchor) {
    _connectedAnchor = other ? other->GetTransform().InverseTransformPoint(worldAnchor) : worldAnchor;
  } else {
    const Vector3 connectedWorld = other ? other->GetTransform().TransformPoint(_connectedAnchor) : _connectedAnchor;
    // Only the origin is replaced. If the two anchors are apart in the world, the solver pulls
    // them together.
    frameB.setOrigin(poseB.inverse() * ToBt(connectedWorld));
  }

  _constraint = CreateConstraint(*own->_body, bodyB, frameA, frameB);
  if (!_constraint) return;
  const float limit = std::min(_breakForce, _breakTorque);
  // Bullet compares impulses, so the force is multiplied by the step: a limit of 100 with a step
  // of 0.02 gives 2. An infinite limit leaves Bullet's own default, and a negative one counts as
  // 0.
  if (limit < Mathf::INFINITY_F)
    _constraint->setBreakingImpulseThreshold(std::max(limit, 0.0f) * Time::FixedDeltaTime());
  // Bullet's flag asks whether to disable collisions between the linked bodies, hence the
  // negation.
  world.addConstraint(_constraint.get(), !_enableCollision);
  _bodyA = own;
  _bodyB = other;
  // Sleeping bodies would not respond to the new constraint until something else woke them.
  own->_body->activate(true);
  if (other) other->_body->activate(true);
}

bool Joint::TestBroken(btDiscreteDynamicsWorld& world) {
  // Bullet disables a constraint once its impulse reaches the threshold, so a disabled one is the
  // sign of a break.
  if (!_constraint || _constraint->isEnabled()) return false;
  DropConstraint(world);
  // Stops Build from making the joint again before it is destroyed.
  _broken = true;
  return true;
}

void Joint::NotifyBroken() {
  // Listeners receive the configured limit, not the force measured at the break.
  const float force = std::min(_breakForce, _breakTorque);
  const auto& components = GetSceneObject().Components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (auto* l = dynamic_cast<IJointBreakListener*>(c)) {
      try {
        l->OnJointBreak(force);
      } catch (const std::exception& e) {
        Log::Error("{} on \"{}\" threw in OnJointBreak: {}", c->GetType().Name(), GetSceneObject().GetName(), e.what());
      }
    }
  }
  engine::Destroy(this);
}

}  // namespace engine
