#pragma once
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"

class btConvexShape;
class btCollisionShape;
class btTransform;

namespace engine {

class Collider;
class PhysicsWorld;

// The queries behind Physics, on Bullet's world: rays and sweeps through the broadphase with our
// own result callbacks, overlaps by walking the broadphase tree and testing each candidate. The
// result lists are the caller's; the walk stack is kept, so warm queries allocate nothing.
class PhysicsQuery {
 public:
  struct Filter {
    int layerMask = -1;
    bool triggers = false;
    bool Accepts(const Collider& collider) const;
  };

  // Nearest hit (`all` false: at most one, initial overlaps of shapes skipped) or every collider
  // hit, nearest first. `direction` is unit length. Returns the number of hits in `hits`.
  static int Ray(PhysicsWorld& world, Vector3 origin, Vector3 direction, float maxDistance, const Filter& filter,
                 bool all, std::vector<RaycastHit>& hits);
  static int Sweep(PhysicsWorld& world, const btConvexShape& shape, Vector3 start, Quaternion rotation,
                   Vector3 direction, float maxDistance, float reach, const Filter& filter, bool all,
                   std::vector<RaycastHit>& hits);
  // Colliders the shape at `pose` touches, each once; with `any` it stops at the first.
  static int Overlap(PhysicsWorld& world, const btCollisionShape& shape, const btTransform& pose, const Filter& filter,
                     bool any, std::vector<Collider*>& colliders);
};

}  // namespace engine
