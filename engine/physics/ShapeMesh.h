#pragma once
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

// World-space triangle lists of collider shapes, wound so that Cross(b - a, c - a) points out.
class ShapeMesh {
 public:
  // Segments around a sphere or capsule, and rings from a pole to the equator.
  static constexpr int SEGMENTS = 8;
  static constexpr int CAP_RINGS = 3;

  // A box of `size` around the local origin, placed by `matrix`.
  static void AppendBox(const Matrix4x4& matrix, Vector3 size, std::vector<Vector3>& vertices,
                        std::vector<int>& indices);
  // A capsule around `center` whose axis is `rotation` * up; `halfLength` is half the distance
  // between the centres of the caps (0 gives a sphere).
  static void AppendCapsule(Vector3 center, Quaternion rotation, float radius, float halfLength,
                            std::vector<Vector3>& vertices, std::vector<int>& indices);
  // Local triangles placed by `matrix`; a mirroring matrix has its windings turned back.
  static void AppendTriangles(const Matrix4x4& matrix, const std::vector<Vector3>& localVertices,
                              const std::vector<int>& localIndices, std::vector<Vector3>& vertices,
                              std::vector<int>& indices);
};

}  // namespace engine
