/*
 * Supplies the capsule form of a collider, as a Bullet shape, a world segment with a radius,
 * bounds and triangles. All of them take their measures from Dimensions, so what is simulated,
 * queried and meshed agrees under any scale. Axis picks the local axis for each of them.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/ShapeMesh.h"

namespace engine {

namespace {
constexpr float MIN_RADIUS = 1e-4f;

// Radius and half the distance between the cap centres at this scale.
void Dimensions(float radius, float height, int axis, Vector3 scale, float& r, float& halfLength) {
  // The modulo picks the two axes across the capsule. Radius 0.5 and height 2 along y at scale (1,
  // 2, 3) give r = 0.5 * 3 = 1.5 and halfLength = 2 * 2 * 0.5 - 1.5 = 0.5.
  const float sa = std::fabs(scale[axis]);
  const float sb = std::fabs(scale[(axis + 1) % 3]);
  const float sc = std::fabs(scale[(axis + 2) % 3]);
  r = std::max(std::fabs(radius) * std::max(sb, sc), MIN_RADIUS);
  // The caps are part of the height, so a radius that uses it all up leaves 0, never a negative
  // length.
  halfLength = std::max(0.0f, std::fabs(height) * sa * 0.5f - r);
}

// Rotation taking the capsule's local y onto the chosen axis.
Quaternion AxisRotation(int axis) {
  Vector3 local;
  local[axis] = 1.0f;
  return Quaternion::FromToRotation(Vector3::Up(), local);
}
}  // namespace

// Fields reads _direction without the check SetDirection makes, so a value out of range falls back
// to y here; index with this, not with _direction.
int CapsuleCollider::Axis() const { return _direction >= 0 && _direction <= 2 ? _direction : 1; }

void CapsuleCollider::SetRadius(float radius) {
  _radius = radius;
  MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float height) {
  _height = height;
  MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int direction) {
  if (direction < 0 || direction > 2) {
    Log::Error("CapsuleCollider on \"{}\": direction {} is not 0, 1 or 2", GetSceneObject().GetName(), direction);
    return;
  }
  _direction = direction;
  MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vector3 scale) const {
  float r = 0.0f;
  float halfLength = 0.0f;
  Dimensions(_radius, _height, Axis(), scale, r, halfLength);
  // With no straight part left the caps meet in one sphere.
  if (halfLength <= 1e-6f) return std::make_unique<btSphereShape>(r);
  // Bullet's capsule height is the distance between the cap centres, not the whole length: radius
  // 0.5 and height 2 at unit scale pass 1.
  switch (Axis()) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, halfLength * 2.0f);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, halfLength * 2.0f);
    default:
      return std::make_unique<btCapsuleShape>(r, halfLength * 2.0f);
  }
}

void CapsuleCollider::WorldSegment(Vector3& point0, Vector3& point1, float& radius) const {
  const Transform& t = GetTransform();
  float halfLength = 0.0f;
  Dimensions(_radius, _height, Axis(), t.GetLossyScale(), radius, halfLength);
  Vector3 local;
  local[Axis()] = 1.0f;
  // The axis is only rotated, since halfLength already contains the scale; the centre below needs
  // the full transform.
  const Vector3 axis = t.GetRotation() * local;
  const Vector3 c = t.TransformPoint(GetCenter());
  point0 = c - axis * halfLength;
  point1 = c + axis * halfLength;
}

Bounds CapsuleCollider::GetBounds() const {
  if (!IsActiveAndEnabled()) return Bounds();
  Vector3 p0, p1;
  float r = 0.0f;
  WorldSegment(p0, p1, r);
  Bounds b;
  // A capsule is its segment grown by r in every direction, so padding the segment's box gives
  // exact bounds without building triangles.
  b.SetMinMax(Vector3::Min(p0, p1) - Vector3(r, r, r), Vector3::Max(p0, p1) + Vector3(r, r, r));
  return b;
}

void CapsuleCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  const Transform& t = GetTransform();
  float r = 0.0f;
  float halfLength = 0.0f;
  Dimensions(_radius, _height, Axis(), t.GetLossyScale(), r, halfLength);
  // Right to left: the local y axis is first turned onto the chosen axis, then with the object.
  ShapeMesh::AppendCapsule(t.TransformPoint(GetCenter()), t.GetRotation() * AxisRotation(Axis()), r, halfLength,
                           vertices, indices);
}

void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("_radius", _radius);
  v("_height", _height);
  v("_direction", _direction);
}

}  // namespace engine
