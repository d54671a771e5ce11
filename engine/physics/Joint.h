#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

class btTypedConstraint;
class btRigidBody;
class btDiscreteDynamicsWorld;
class btTransform;

namespace engine {

class Rigidbody;

// Base of the joints. A joint ties the Rigidbody of its object to `_connectedBody`, or to a fixed
// point of the world when there is none. `_anchor` is in the object's local space; with
// `_autoConfigureConnectedAnchor` the connected anchor is taken, when the joint is made, as the
// point of the connected body (or the world) where the anchor is at that moment, and written back
// to `_connectedAnchor` (the connected body's local space, or world space). A joint breaks when
// its constraint needs more than the lower of `_breakForce` and `_breakTorque` in a step: it then
// tells IJointBreakListener components of its object and is destroyed at the end of the frame.
class Joint : public Component {
  HN_TYPE(Joint, Component)

  ~Joint() override;

  Rigidbody* GetConnectedBody() const;
  void SetConnectedBody(Rigidbody* body);
  Vector3 GetAnchor() const { return _anchor; }
  void SetAnchor(Vector3 anchor);
  Vector3 GetConnectedAnchor() const { return _connectedAnchor; }
  void SetConnectedAnchor(Vector3 anchor);
  bool GetAutoConfigureConnectedAnchor() const { return _autoConfigureConnectedAnchor; }
  void SetAutoConfigureConnectedAnchor(bool value);
  float GetBreakForce() const { return _breakForce; }
  void SetBreakForce(float force);
  float GetBreakTorque() const { return _breakTorque; }
  void SetBreakTorque(float torque);
  // Whether the two bodies still collide with each other.
  bool GetEnableCollision() const { return _enableCollision; }
  void SetEnableCollision(bool value);
  // Kept for scene data; the solver always runs the same way.
  bool GetEnablePreprocessing() const { return _enablePreprocessing; }
  void SetEnablePreprocessing(bool value) { _enablePreprocessing = value; }

  // True while the joint acts in the world.
  bool IsActiveInWorld() const { return _constraint != nullptr; }
  bool IsBroken() const { return _broken; }

  void Fields(FieldVisitor& visitor) override;

 protected:
  Joint();

  void OnEnable() override;
  void OnDisable() override;

  // The constraint between the two bodies; `frameA` and `frameB` are the joint's frame in each
  // body's space, lined up at the moment the joint is made.
  virtual std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                              const btTransform& frameB) = 0;
  // Orientation of the joint's frame in the object's space (its z axis is a hinge's axis).
  virtual Quaternion FrameRotation() const { return Quaternion::Identity(); }
  // The joint's settings changed: it is made again before the next step or query.
  void MarkDirty();
  btTypedConstraint* Constraint() const { return _constraint.get(); }

 private:
  friend class PhysicsWorld;

  bool IsDirty() const { return _dirty; }
  bool Uses(const Rigidbody& body) const;
  void Build(btDiscreteDynamicsWorld& world);
  void DropConstraint(btDiscreteDynamicsWorld& world);
  // After a step: true when the constraint gave way (it is then dropped and the joint broken).
  bool TestBroken(btDiscreteDynamicsWorld& world);
  // Tells the listeners and queues the joint's destruction; outside the step.
  void NotifyBroken();

  Ref<Rigidbody> _connectedBody;
  Vector3 _anchor;
  Vector3 _connectedAnchor;
  bool _autoConfigureConnectedAnchor = true;
  float _breakForce = Mathf::INFINITY_F;
  float _breakTorque = Mathf::INFINITY_F;
  bool _enableCollision = false;
  bool _enablePreprocessing = true;

  std::unique_ptr<btTypedConstraint> _constraint;
  Rigidbody* _bodyA = nullptr;
  Rigidbody* _bodyB = nullptr;
  bool _dirty = true;
  bool _broken = false;
  bool _registered = false;
  int _registryIndex = -1;  // place in the physics world's list of joints
  bool _warned = false;
};

}  // namespace engine
