#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;

// One hit of a ray or shape cast. The handles read as none once their objects are destroyed.
struct RaycastHit {
  Vector3 point;          // world-space contact point
  Vector3 normal;         // unit surface normal at the point, facing the caster
  float distance = 0.0f;  // along the ray or cast from its origin
  Ref<Collider> collider;
  Ref<Transform> transform;  // of the collider's object
  Ref<Rigidbody> rigidbody;  // the body the collider belongs to, or none for static colliders
  int triangleIndex = -1;    // the triangle of a mesh collider that was hit, -1 for other shapes
};

}  // namespace engine
