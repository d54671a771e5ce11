/*
 * Extracts view volume planes from a matrix and tests boxes against them for culling. Boxes must
 * be in the space the matrix maps from: world space for the camera overload, so a local box goes
 * through TransformBounds first.
 */
#include "engine/render/GeometryUtility.h"

#include <cmath>

#include "engine/render/Camera.h"

namespace engine {

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m) {
  Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
  auto plane = [](Vector4 p) {
    Vector3 n(p.x, p.y, p.z);
    float length = n.Magnitude();
    if (length < 1e-12f) return Plane(Vector3::Up(), 0.0f);
    Plane out;
    out.normal = n / length;
    out.distance = p.w / length;
    return out;
  };
  // A point is inside when -w <= x, y, z <= w, and each row sum or difference is one of those
  // tests. For the identity, r3 + r0 gives normal (1, 0, 0) and distance 1: x >= -1.
  return {plane(r3 + r0), plane(r3 - r0), plane(r3 + r1), plane(r3 - r1), plane(r3 + r2), plane(r3 - r2)};
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
  return CalculateFrustumPlanes(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    // The corner furthest along the normal decides.
    Vector3 far(b.center.x + (p.normal.x >= 0 ? b.extents.x : -b.extents.x),
                b.center.y + (p.normal.y >= 0 ? b.extents.y : -b.extents.y),
                b.center.z + (p.normal.z >= 0 ? b.extents.z : -b.extents.z));
    if (p.GetDistanceToPoint(far) < 0.0f) return false;
  }
  // A box near a frustum corner can pass while lying outside, since no single plane rejects it.
  return true;
}

Bounds GeometryUtility::TransformBounds(const Bounds& b, const Matrix4x4& m) {
  Vector3 c = m.MultiplyPoint3x4(b.center);
  Vector3 e;
  // Absolute values add up each axis's reach, so mirroring keeps extents positive. A quarter turn
  // about z carries (2, 1, 3) to (1, 2, 3).
  for (int row = 0; row < 3; ++row)
    e[row] =
        std::fabs(m(row, 0)) * b.extents.x + std::fabs(m(row, 1)) * b.extents.y + std::fabs(m(row, 2)) * b.extents.z;
  Bounds out;
  out.center = c;
  out.extents = e;
  return out;
}

}  // namespace engine
