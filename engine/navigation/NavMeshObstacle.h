#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

enum class ENavMeshObstacleShape { Capsule, Box };

// A volume agents cannot walk through. A carving obstacle removes the walkable surface where it
// stands when the mesh is baked, carved back by the agent's radius; the bake takes every enabled
// carving obstacle of the scene, on any layer. The shape is in the object's local space (scale and
// rotation apply); a capsule is baked as an upright prism around its full height.
//
// Obstacles act at bake time only: one added or moved at run time changes nothing until the next
// bake, and one that does not carve is not seen by the bake or the agents.
class NavMeshObstacle : public Component {
  HN_TYPE(NavMeshObstacle, Component)

  ENavMeshObstacleShape GetShape() const { return _shape; }
  void SetShape(ENavMeshObstacleShape shape) { _shape = shape; }
  Vector3 GetCenter() const { return _center; }
  void SetCenter(Vector3 center) { _center = center; }
  // The box's size.
  Vector3 GetSize() const { return _size; }
  void SetSize(Vector3 size) { _size = size; }
  // The capsule's radius and full height.
  float GetRadius() const { return _radius; }
  void SetRadius(float radius) { _radius = radius; }
  float GetHeight() const { return _height; }
  void SetHeight(float height) { _height = height; }
  bool IsCarving() const { return _carving; }
  void SetCarving(bool carving) { _carving = carving; }
  // Kept for scene files that say when carving should follow a moving obstacle; the bake carves
  // where the obstacle stands either way.
  bool IsCarveOnlyStationary() const { return _carveOnlyStationary; }
  void SetCarveOnlyStationary(bool stationary) { _carveOnlyStationary = stationary; }

  // The shape as world-space triangles, appended.
  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

  void Fields(FieldVisitor& v) override;

 private:
  ENavMeshObstacleShape _shape = ENavMeshObstacleShape::Box;
  Vector3 _center;
  Vector3 _size = Vector3::One();
  float _radius = 0.5f;
  float _height = 2.0f;
  bool _carving = true;
  bool _carveOnlyStationary = true;
};

}  // namespace engine
