/*
 * Turns a stored radius and the object's scale into one world-space sphere, used for the Bullet
 * shape, the bounds and the triangle mesh. The radius is kept as given and only made positive and
 * scaled when read.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/ShapeMesh.h"

namespace engine {

namespace {
// Keeps the sphere from collapsing to nothing when the radius or the whole scale is zero.
constexpr float MIN_RADIUS = 1e-4f;
float MaxAbs(Vector3 v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }
}  // namespace

void SphereCollider::SetRadius(float radius) {
  _radius = radius;
  MarkShapeDirty();
}

Vector3 SphereCollider::WorldCenter() const { return GetTransform().TransformPoint(GetCenter()); }

float SphereCollider::WorldRadius() const {
  // A radius of 0.5 under scale (1, -3, 2) gives 1.5: signs are dropped, so mirroring doesn't
  // matter.
  return std::max(std::fabs(_radius) * MaxAbs(GetTransform().GetLossyScale()), MIN_RADIUS);
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vector3 scale) const {
  // Must stay the same formula as WorldRadius, or bounds and mesh would disagree with the
  // simulated shape.
  return std::make_unique<btSphereShape>(std::max(std::fabs(_radius) * MaxAbs(scale), MIN_RADIUS));
}

Bounds SphereCollider::GetBounds() const {
  if (!IsActiveAndEnabled()) return Bounds();
  const float r = WorldRadius();
  return Bounds(WorldCenter(), Vector3(r, r, r) * 2.0f);
}

void SphereCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  // A half length of 0 makes the capsule a sphere.
  ShapeMesh::AppendCapsule(WorldCenter(), GetTransform().GetRotation(), WorldRadius(), 0.0f, vertices, indices);
}

void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("_radius", _radius);
}

}  // namespace engine
