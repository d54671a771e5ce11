#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/EForceMode.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class Joint;

// Axes a body may not move along or turn about (world axes). Flags; the values are the ones scene
// files store.
enum class ERigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr ERigidbodyConstraints operator|(ERigidbodyConstraints a, ERigidbodyConstraints b) {
  return static_cast<ERigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(ERigidbodyConstraints set, ERigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// A simulated body. The colliders on its object and on descendants without a nearer body of their
// own make up its shape. A dynamic body moves by the simulation and writes its pose to its
// transform after every step; a kinematic body follows its transform (or MovePosition and
// MoveRotation) and pushes dynamic bodies without being pushed. The centre of mass is the object's
// origin. A disabled body counts as absent: its colliders become static.
class Rigidbody final : public Component {
  HN_TYPE(Rigidbody, Component)

  Rigidbody();
  ~Rigidbody() override;

  float GetMass() const { return _mass; }
  void SetMass(float mass);
  // Linear damping per second: with drag d, speed falls by the factor e^-d each second.
  float GetDrag() const { return _drag; }
  void SetDrag(float drag);
  float GetAngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float angularDrag);
  bool GetUseGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  bool IsKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool isKinematic);
  ERigidbodyConstraints GetConstraints() const { return _constraints; }
  void SetConstraints(ERigidbodyConstraints constraints);

  // World-space linear velocity, and angular velocity in radians per second. A kinematic body
  // reports the velocity of its latest move.
  Vector3 GetVelocity() const;
  void SetVelocity(Vector3 velocity);
  Vector3 GetAngularVelocity() const;
  void SetAngularVelocity(Vector3 angularVelocity);

  // The body's pose; setting it moves the body and its transform at once (a teleport).
  Vector3 GetPosition() const;
  void SetPosition(Vector3 position);
  Quaternion GetRotation() const;
  void SetRotation(Quaternion rotation);

  // Forces apply in the next step; impulses and velocity changes at once. Ignored by kinematic
  // bodies; a sleeping body wakes up.
  void AddForce(Vector3 force, EForceMode mode = EForceMode::Force);
  void AddTorque(Vector3 torque, EForceMode mode = EForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, EForceMode mode = EForceMode::Force);
  // A push away from `position` (lowered by `upwardsModifier`, which lifts the body), falling off
  // linearly to nothing at `radius` from the body's origin; a radius of 0 reaches any distance.
  void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0.0f,
                         EForceMode mode = EForceMode::Force);

  // Moves a kinematic body to the pose in the next step, with the velocity that takes it there, so
  // it drives dynamic bodies it meets; the transform follows. A dynamic body is placed there.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void Fields(FieldVisitor& visitor) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class PhysicsQuery;
  friend class ContactReporter;
  friend class Joint;

  void ApplyMaterialSettings();
  void StructureChanged();

  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  ERigidbodyConstraints _constraints = ERigidbodyConstraints::None;

  // Kept by the physics world.
  std::unique_ptr<btRigidBody> _body;
  std::unique_ptr<btCompoundShape> _compound;
  std::vector<Collider*> _children;  // in compound child order
  bool _registered = false;
  bool _inWorld = false;
  bool _rebuild = true;
  int _registryIndex = -1;
  std::uint64_t _syncedVersion = 0;
  Vector3 _pendingVelocity;
  Vector3 _pendingAngularVelocity;
  Vector3 _preStepVelocity;
  bool _hasMovePosition = false;
  bool _hasMoveRotation = false;
  Vector3 _movePosition;
  Quaternion _moveRotation;
};

}  // namespace engine
