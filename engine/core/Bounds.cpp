/*
 * Intersects a ray with a box by narrowing one distance interval across the three axes.
 */
#include "engine/core/Bounds.h"

#include <cmath>
#include <limits>

#include "engine/core/Ray.h"

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  float tmin = 0.0f;
  float tmax = std::numeric_limits<float>::max();
  Vector3 lo = Min(), hi = Max();
  for (int axis = 0; axis < 3; ++axis) {
    float o = ray.origin[axis], d = ray.direction[axis];
    // A ray parallel to these two planes can't cross them, so only its origin decides; this also
    // avoids dividing by zero.
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[axis] || o > hi[axis]) return false;
      continue;
    }
    float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::fmax(tmin, t1);
    tmax = std::fmin(tmax, t2);
    if (tmin > tmax) return false;
  }
  distance = tmin;
  return true;
}

}  // namespace engine
