#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule around the centre along one local axis (`_direction` 0, 1, 2 = x, y, z): `_height` is
// its whole length, end caps included, `_radius` the radius of the caps. The axis scale applies to
// the height, the larger of the other two to the radius. A height below twice the radius gives a
// sphere.
class CapsuleCollider final : public Collider {
  HN_TYPE(CapsuleCollider, Collider)

  CapsuleCollider() = default;

  float GetRadius() const { return _radius; }
  void SetRadius(float radius);
  float GetHeight() const { return _height; }
  void SetHeight(float height);
  int GetDirection() const { return _direction; }
  void SetDirection(int direction);

  // World-space centres of the two end spheres and their radius, as the simulation uses them.
  void WorldSegment(Vector3& point0, Vector3& point1, float& radius) const;

  Bounds GetBounds() const override;
  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
  void Fields(FieldVisitor& visitor) override;

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;

 private:
  int Axis() const;

  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace engine
