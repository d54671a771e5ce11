/*
 * Supplies the volume's box as world-space triangles and lists its saved fields; since the box
 * passes through the object's full matrix, a scale of 2 doubles it.
 */
#include "engine/navigation/NavMeshModifierVolume.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshShapes.h"

namespace engine {

void NavMeshModifierVolume::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  NavMeshShapes::AppendBox(GetTransform().LocalToWorldMatrix(), _center, _size, vertices, indices);
}

void NavMeshModifierVolume::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_center", _center);
  v("_size", _size);
  v("_area", _area);
}

}  // namespace engine
