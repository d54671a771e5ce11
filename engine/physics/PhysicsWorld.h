#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ContactReporter.h"

class btCollisionObject;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btSphereShape;

namespace engine {

class Collider;
class Rigidbody;
class Joint;

// The Bullet world of an engine world and everything that keeps it in step with the scene: which
// colliders and bodies are live, where each collider sits (a static or moving object of its own,
// or a child shape of its body), the poses before each step and after it. Made in the current
// engine world when the first collider, body or joint goes live (its physics step joins that world's
// loop then) and dropped with it, after its scenes. Main thread only.
class PhysicsWorld {
 public:
  // Collision-object tags in Bullet's user index.
  static constexpr int KIND_COLLIDER = 1;
  static constexpr int KIND_BODY = 2;

  // The current engine world's physics world, made on first use.
  static PhysicsWorld& Get();
  // The current engine world's physics world when it has been made.
  static PhysicsWorld* Find();

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  btDiscreteDynamicsWorld& World() const { return *_world; }
  btDbvtBroadphase& Broadphase() const { return *_broadphase; }
  btCollisionDispatcher& Dispatcher() const { return *_dispatcher; }

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void Register(Joint& joint);
  void Unregister(Joint& joint);
  // A collider's shape or trigger flag changed.
  void ColliderChanged(Collider& collider);
  // A body's kinematic flag changed: it is rebuilt and its colliders placed again.
  void BodyChanged(Rigidbody& body);
  // Mass, drag, gravity or constraints changed.
  void ApplyBodySettings(Rigidbody& body);
  void SetGravity(Vector3 gravity);
  // Something a joint depends on changed: placements are looked at again before the next step.
  void MarkStructureDirty() { _structureDirty = true; }

  // Places colliders and bodies that changed since the last step or query.
  void ResolvePending() {
    if (_structureDirty) ResolveStructure();
  }
  // Brings the world up to date with the scene: placements, then poses of everything that moved.
  void SyncTransforms();
  // One simulation step of `deltaTime` seconds, with the contact events that follow it.
  void Step(float deltaTime);

  // The body a collider belongs to as placed now, without placing anything first.
  static Rigidbody* BodyOf(const Collider& collider);
  // The collider behind a collision object and, for a body's compound, a child index.
  static Collider* Resolve(const btCollisionObject* object, int childIndex);

 private:
  void ResolveStructure();
  void ResolveCollider(Collider& collider);
  void Attach(Collider& collider, Rigidbody* body, int placement);
  void Detach(Collider& collider);
  void RebuildBody(Rigidbody& body);
  static bool IsSinglePartAtOrigin(const Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void SyncBody(Rigidbody& body);
  void WriteBack();
  void WakeTouching(const btCollisionObject* object);
  void DropJoints(Rigidbody& body);

  std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
  std::unique_ptr<btCollisionDispatcher> _dispatcher;
  std::unique_ptr<btDbvtBroadphase> _broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
  std::unique_ptr<btDiscreteDynamicsWorld> _world;
  std::unique_ptr<btSphereShape> _placeholder;  // shape of a body without colliders; it touches nothing

  std::vector<Collider*> _colliders;
  std::vector<Rigidbody*> _bodies;
  std::vector<Joint*> _joints;
  std::vector<Ref<Joint>> _broken;
  bool _structureDirty = false;
  bool _resolveAll = false;
  bool _stepping = false;
  ContactReporter _contacts;
};

}  // namespace engine
