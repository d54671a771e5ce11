#pragma once

class btCollisionShape;
class btTransform;
class btVector3;

namespace engine {

// Exact ray tests against boxes, spheres and capsules, the shapes of nearly every query target.
// Bullet's general ray test runs GJK on them, which is slower and a few millimetres off.
class PrimitiveRaycast {
 public:
  enum class EResult { Unsupported, Miss, Hit };

  // A ray from `origin` along the unit `direction`, at most `length` long, against `shape` placed at
  // `pose`. On a hit, `distance` and the world-space unit `normal` are set. A ray that starts inside
  // the shape misses it.
  static EResult Cast(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
                      const btVector3& direction, float length, float& distance, btVector3& normal);
};

}  // namespace engine
