#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh in local coordinates: `_vertices` and `_indices`, three indices per triangle.
// Meant for static scenery; on a kinematic body it follows the transform, on a dynamic body it is
// left out of the world (with a warning), as a concave mesh cannot be simulated. Queries hit both
// sides of its triangles. A mesh whose index list is not made of valid triples takes no part.
class MeshCollider final : public Collider {
  HN_TYPE(MeshCollider, Collider)

  MeshCollider() = default;

  const std::vector<Vector3>& GetVertices() const { return _vertices; }
  const std::vector<int>& GetIndices() const { return _indices; }
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
  int TriangleCount() const { return static_cast<int>(_indices.size() / 3); }

  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
  void Fields(FieldVisitor& visitor) override;

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
  bool IsConcave() const override { return true; }

 private:
  bool IsValid() const;

  std::vector<Vector3> _vertices;
  std::vector<int> _indices;
};

}  // namespace engine
