#pragma once
#include "engine/core/Vector3.h"

namespace engine {

// A point found on the navigation mesh.
struct NavMeshHit {
  Vector3 position;
  Vector3 normal;         // for a raycast: the normal of the edge that stopped it; up otherwise
  float distance = 0.0f;  // from the query point (along the ray, for a raycast)
  int area = 0;           // area index of the polygon the point lies on
};

}  // namespace engine
