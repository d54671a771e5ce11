#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/ShapeMesh.h"

namespace engine {

namespace {

// Keeps the triangle data alive for as long as the shape that reads it: the holder is a base
// constructed before the shape and destroyed after it.
struct TriangleData {
  std::unique_ptr<btTriangleMesh> mesh;
};

class OwningMeshShape final : private TriangleData, public btBvhTriangleMeshShape {
 public:
  explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> data)
      : TriangleData{std::move(data)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
  _vertices = std::move(vertices);
  _indices = std::move(indices);
  MarkShapeDirty();
}

bool MeshCollider::IsValid() const {
  if (_indices.empty() || _indices.size() % 3 != 0) return false;
  const int n = static_cast<int>(_vertices.size());
  for (int i : _indices)
    if (i < 0 || i >= n) return false;
  return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vector3 scale) const {
  if (!IsValid()) {
    if (!_indices.empty() || !_vertices.empty())
      Log::Error("MeshCollider on \"{}\": {} indices for {} vertices are not whole triangles of valid indices",
                 GetSceneObject().GetName(), _indices.size(), _vertices.size());
    return nullptr;
  }
  // The scale goes into the vertices (mirroring included); the pose into the collision object.
  auto data = std::make_unique<btTriangleMesh>(true, false);
  data->preallocateVertices(static_cast<int>(_vertices.size()));
  data->preallocateIndices(static_cast<int>(_indices.size()));
  for (const Vector3& v : _vertices)
    data->findOrAddVertex(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
  for (std::size_t i = 0; i < _indices.size(); i += 3)
    data->addTriangleIndices(_indices[i], _indices[i + 1], _indices[i + 2]);
  return std::make_unique<OwningMeshShape>(std::move(data));
}

void MeshCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  if (!IsValid()) return;
  ShapeMesh::AppendTriangles(ShapeMatrix(), _vertices, _indices, vertices, indices);
}

void MeshCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("_vertices", _vertices);
  v("_indices", _indices);
}

}  // namespace engine
