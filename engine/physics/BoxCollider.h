#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `_size` (edge lengths in local units) around the centre.
class BoxCollider final : public Collider {
  HN_TYPE(BoxCollider, Collider)

  BoxCollider() = default;

  Vector3 GetSize() const { return _size; }
  void SetSize(Vector3 size);

  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
  void Fields(FieldVisitor& visitor) override;

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;

 private:
  Vector3 _size = Vector3::One();
};

}  // namespace engine
