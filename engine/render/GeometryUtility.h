#pragma once
#include <array>

#include "engine/core/Bounds.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Plane.h"

namespace engine {

class Camera;

// Frustum planes and box tests.
class GeometryUtility {
 public:
  // The six planes of a view volume, normals pointing inwards: left, right, bottom, top, near, far.
  static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToProjection);
  static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
  // True when the box is inside every plane or crosses it.
  static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
  // The axis-aligned box around `bounds` carried by `matrix`.
  static Bounds TransformBounds(const Bounds& bounds, const Matrix4x4& matrix);
};

}  // namespace engine
