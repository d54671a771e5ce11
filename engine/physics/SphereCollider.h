#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere of `_radius` around the centre. It stays round under non-uniform scale: the largest
// axis scale applies.
class SphereCollider final : public Collider {
  HN_TYPE(SphereCollider, Collider)

  SphereCollider() = default;

  float GetRadius() const { return _radius; }
  void SetRadius(float radius);
  // World-space centre and radius, as the simulation uses them.
  Vector3 WorldCenter() const;
  float WorldRadius() const;

  Bounds GetBounds() const override;
  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
  void Fields(FieldVisitor& visitor) override;

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;

 private:
  float _radius = 0.5f;
};

}  // namespace engine
