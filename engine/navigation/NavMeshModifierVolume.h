#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

// A box that gives the walkable surface inside it another area when the mesh is baked: the
// not-walkable area (the default) removes it as an obstacle does, other areas keep it with their
// own cost. The box is in the object's local space (scale and rotation apply). Bake time only.
class NavMeshModifierVolume : public Component {
  HN_TYPE(NavMeshModifierVolume, Component)

  Vector3 GetCenter() const { return _center; }
  void SetCenter(Vector3 center) { _center = center; }
  Vector3 GetSize() const { return _size; }
  void SetSize(Vector3 size) { _size = size; }
  // An area index, 0 .. NavMesh::MAX_AREAS - 1.
  int GetArea() const { return _area; }
  void SetArea(int area) { _area = area; }

  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

  void Fields(FieldVisitor& v) override;

 private:
  Vector3 _center;
  Vector3 _size = Vector3(4.0f, 3.0f, 4.0f);
  int _area = 1;
};

}  // namespace engine
