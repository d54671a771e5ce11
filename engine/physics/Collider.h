#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

class btCollisionShape;
class btRigidBody;

namespace engine {

class Rigidbody;

// Base of every collider. A collider is in the physics world while it is enabled and its object is
// active in the hierarchy; queries and contacts never see it otherwise. Its layer is its object's.
//
// Without a Rigidbody on its object or an ancestor a collider is static (it still follows its
// transform when that moves). With one it belongs to the nearest such body: it follows the
// transform of a kinematic body and moves with the simulation of a dynamic one. The transform's
// scale applies to the shape; `_center` is in the object's local space.
class Collider : public Component {
  HN_TYPE(Collider, Component)

  ~Collider() override;

  bool IsTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool isTrigger);
  Vector3 GetCenter() const { return _center; }
  void SetCenter(Vector3 center);
  int GetLayer() const;

  // The body this collider belongs to now, or nullptr (static, or not in the world).
  Rigidbody* GetAttachedRigidbody() const;
  // True while the collider takes part in queries and contacts.
  bool IsInWorld() const;
  // World-space box around the shape; the empty box while the collider is not live.
  virtual Bounds GetBounds() const;

  // The shape as world-space triangles, appended to the lists: each triangle is three indices into
  // `vertices`, wound so that Cross(b - a, c - a) points out of the shape. Boxes give 12 triangles,
  // spheres and capsules a coarse mesh, mesh colliders their own triangles. Works whether or not
  // the collider is live.
  virtual void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;

  void Fields(FieldVisitor& visitor) override;

 protected:
  Collider();

  void OnEnable() override;
  void OnDisable() override;

  // The shape at this lossy scale, in the collider's own frame (the centre is applied outside), or
  // nullptr when the collider's data gives no shape.
  virtual std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const = 0;
  // Triangle meshes cannot be simulated on a dynamic body.
  virtual bool IsConcave() const { return false; }
  // Called by subclasses when their shape data changed: the shape is rebuilt before the next step
  // or query.
  void MarkShapeDirty();
  // Local-to-world matrix of the shape's frame: the object's matrix with the centre applied.
  Matrix4x4 ShapeMatrix() const;

 private:
  friend class PhysicsWorld;
  friend class PhysicsQuery;
  friend class ContactReporter;

  enum class EPlacement {
    None,        // not in the world
    Standalone,  // its own collision object (static, trigger, or a mesh of a kinematic body)
    Child,       // one child shape of its body's compound
  };

  bool _isTrigger = false;
  Vector3 _center;

  // Kept by the physics world.
  std::unique_ptr<btCollisionShape> _shape;
  Vector3 _shapeScale;
  bool _shapeDirty = true;
  std::unique_ptr<btRigidBody> _object;  // when standalone
  Rigidbody* _body = nullptr;
  int _childIndex = -1;  // when a child of the body's compound
  EPlacement _placement = EPlacement::None;
  bool _registered = false;
  bool _needsResolve = true;
  bool _refusedLogged = false;
  int _registryIndex = -1;
  std::uint64_t _syncedVersion = 0;
  std::uintptr_t _ancestry = 0;
};

}  // namespace engine
