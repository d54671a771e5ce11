/*
 * Turns the obstacle's shape into world-space triangles and lists its saved fields.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshShapes.h"

namespace engine {

void NavMeshObstacle::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
  // Each shape reads its own fields: a box ignores the radius and height, a capsule ignores the
  // size, so values of the shape not chosen have no effect.
  if (_shape == ENavMeshObstacleShape::Box)
    NavMeshShapes::AppendBox(m, _center, _size, vertices, indices);
  else
    NavMeshShapes::AppendPrism(m, _center, _radius, _height, vertices, indices);
}

void NavMeshObstacle::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_shape", _shape);
  v("_center", _center);
  v("_size", _size);
  v("_radius", _radius);
  v("_height", _height);
  v("_carving", _carving);
  v("_carveOnlyStationary", _carveOnlyStationary);
}

}  // namespace engine
