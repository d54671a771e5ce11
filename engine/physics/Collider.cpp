/*
 * Ties a collider's lifetime and edits to the physics world: enabling registers it, disabling or
 * destruction removes it, and a change of shape data goes through MarkShapeDirty. The world
 * settles pending work before the attached body or placement is read. Derived classes supply the
 * geometry.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  // Covers a collider destroyed while still registered; Find may return null, in which case there
  // is nothing to leave.
  if (_registered)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(*this);
}

void Collider::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_isTrigger", _isTrigger);
  v("_center", _center);
  // Derived classes read their own fields after this call, so the shape must not be rebuilt until
  // the whole Fields has returned.
  if (v.IsReading()) MarkShapeDirty();
}

void Collider::OnEnable() { PhysicsWorld::Get().Register(*this); }

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
  if (_isTrigger == isTrigger) return;
  _isTrigger = isTrigger;
  MarkShapeDirty();
}

void Collider::SetCenter(Vector3 center) {
  _center = center;
  MarkShapeDirty();
}

Rigidbody* Collider::GetAttachedRigidbody() const {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->ResolvePending();
  return _body;
}

bool Collider::IsInWorld() const {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->ResolvePending();
  return _placement != EPlacement::None;
}

int Collider::GetLayer() const { return GetSceneObject().GetLayer(); }

void Collider::MarkShapeDirty() {
  _shapeDirty = true;
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->ColliderChanged(*this);
}

// The centre is applied in local space, so it turns and scales with the object: centre (1, 0, 0)
// at scale 2 lies 2 units away.
Matrix4x4 Collider::ShapeMatrix() const { return GetTransform().LocalToWorldMatrix() * Matrix4x4::Translate(_center); }

Bounds Collider::GetBounds() const {
  if (!IsActiveAndEnabled()) return Bounds();
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  AppendWorldTriangles(vertices, indices);
  if (vertices.empty()) return Bounds(GetTransform().TransformPoint(_center), Vector3());
  // Starts from the first vertex, as an empty box at the origin would stretch the result to
  // include the origin.
  Bounds b(vertices.front(), Vector3());
  for (const Vector3& p : vertices) b.Encapsulate(p);
  return b;
}

}  // namespace engine
