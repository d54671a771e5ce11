#pragma once
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace engine {

// Closed meshes of the simple volumes the navigation components describe, in world space, wound
// so that Cross(b - a, c - a) points outwards.
class NavMeshShapes {
 public:
  static constexpr int PRISM_SIDES = 12;

  // The box of `size` around `center`, both in the space `localToWorld` maps from: 12 triangles.
  static void AppendBox(const Matrix4x4& localToWorld, Vector3 center, Vector3 size, std::vector<Vector3>& vertices,
                        std::vector<int>& indices);
  // An upright prism of PRISM_SIDES sides around the local y axis through `center`, standing in
  // for a capsule or cylinder of that radius and full height.
  static void AppendPrism(const Matrix4x4& localToWorld, Vector3 center, float radius, float height,
                          std::vector<Vector3>& vertices, std::vector<int>& indices);
};

}  // namespace engine
