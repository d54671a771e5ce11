#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {

class Collider;

// One point of a contact between two colliders, seen from one of them ("this").
struct ContactPoint {
  Vector3 point;            // world space, midway between the two surfaces
  Vector3 normal;           // unit, from the other collider towards this one
  float separation = 0.0f;  // distance between the surfaces; negative while they interpenetrate
  float impulse = 0.0f;     // the solver's impulse along the normal in the last step
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

}  // namespace engine
