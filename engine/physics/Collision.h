#pragma once
#include <span>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ContactPoint.h"

namespace engine {

class Collider;
class Rigidbody;

// A contact between two colliders as one of them sees it, handed to ICollisionListener. Valid only
// during the call: the contact points live in a buffer the physics world reuses.
struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<Rigidbody> rigidbody;    // the other collider's body, none for a static collider
  Ref<Transform> transform;    // the other collider's transform
  Ref<Collider> thisCollider;  // this side's collider
  // The other body's velocity minus this body's, both taken before the step that reported the
  // contact (a static side counts as still); its length is the speed of an impact.
  Vector3 relativeVelocity;
  Vector3 impulse;                         // total solver impulse on this side in the step
  std::span<const ContactPoint> contacts;  // empty in an exit
};

}  // namespace engine
