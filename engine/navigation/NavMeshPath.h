#pragma once
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

enum class ENavMeshPathStatus {
  PathComplete,  // reaches the destination
  PathPartial,   // ends at the reachable point nearest to the destination
  PathInvalid,   // no path: the ends are not on the mesh
};

// A path over the navigation mesh as the straight-line corners an agent walks through, from the
// start to the end.
struct NavMeshPath {
  ENavMeshPathStatus status = ENavMeshPathStatus::PathInvalid;
  std::vector<Vector3> corners;

  // Sum of the corner-to-corner distances.
  float Length() const {
    float sum = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) sum += Vector3::Distance(corners[i - 1], corners[i]);
    return sum;
  }
};

}  // namespace engine
