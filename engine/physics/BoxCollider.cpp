/*
 * Supplies the box form of a collider: a Bullet shape for the simulation and world triangles, from
 * which the inherited GetBounds also works. CreateShape applies the scale to _size itself, while
 * the triangles get it through ShapeMatrix.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/physics/ShapeMesh.h"

namespace engine {

namespace {
constexpr float MIN_HALF_EXTENT = 1e-3f;
constexpr float MAX_MARGIN = 0.04f;
}  // namespace

void BoxCollider::SetSize(Vector3 size) {
  _size = size;
  MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vector3 scale) const {
  const Vector3 s = Vector3::Scale(_size, scale) * 0.5f;
  // Bullet takes half extents. The absolute value handles mirroring scales, and the floor keeps a
  // flat box from having zero thickness.
  const btVector3 half(std::max(std::fabs(s.x), MIN_HALF_EXTENT), std::max(std::fabs(s.y), MIN_HALF_EXTENT),
                       std::max(std::fabs(s.z), MIN_HALF_EXTENT));
  // Half extents 0.5, 1 and 0.05 give a margin of 0.2 * 0.05 = 0.01; a unit cube reaches the 0.04
  // cap.
  auto box = std::make_unique<btBoxShape>(half);
  // Bullet rounds a box's edges by its margin; small boxes get a small one.
  box->setMargin(std::min(MAX_MARGIN, 0.2f * half[half.minAxis()]));
  return box;
}

void BoxCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  ShapeMesh::AppendBox(ShapeMatrix(), _size, vertices, indices);
}

void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("_size", _size);
}

}  // namespace engine
