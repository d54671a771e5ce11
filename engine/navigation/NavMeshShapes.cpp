/*
 * Builds boxes and upright prisms as indexed triangles, placing corners in local space and then
 * moving them by the given matrix. Both methods append, so several shapes can share one pair of
 * buffers.
 */
#include "engine/navigation/NavMeshShapes.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

void NavMeshShapes::AppendBox(const Matrix4x4& m, Vector3 center, Vector3 size, std::vector<Vector3>& vertices,
                              std::vector<int>& indices) {
  // Taken before any corner is pushed: indices count from here, so with 8 vertices already in the
  // buffer the new corners are 8 to 15.
  const int base = static_cast<int>(vertices.size());
  const Vector3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    // For example i = 5 is binary 101, which gives +x, -y, +z.
    Vector3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    vertices.push_back(m.MultiplyPoint3x4(center + corner));
  }
  // Corner i has +x for bit 0, +y for bit 1, +z for bit 2; each face as two triangles, outwards.
  static constexpr int FACES[12][3] = {
      {0, 4, 6}, {0, 6, 2},  // -x
      {1, 3, 7}, {1, 7, 5},  // +x
      {0, 1, 5}, {0, 5, 4},  // -y
      {2, 6, 7}, {2, 7, 3},  // +y
      {0, 2, 3}, {0, 3, 1},  // -z
      {4, 5, 7}, {4, 7, 6},  // +z
  };
  for (const auto& f : FACES)
    for (int k : f) indices.push_back(base + k);
}

void NavMeshShapes::AppendPrism(const Matrix4x4& m, Vector3 center, float radius, float height,
                                std::vector<Vector3>& vertices, std::vector<int>& indices) {
  const int base = static_cast<int>(vertices.size());
  const float half = height * 0.5f;
  for (int i = 0; i < PRISM_SIDES; ++i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / PRISM_SIDES;
    const float x = std::cos(a) * radius, z = std::sin(a) * radius;
    // Bottom and top alternate, so side i owns base + 2i and base + 2i + 1; the index arithmetic
    // below relies on this order.
    vertices.push_back(m.MultiplyPoint3x4(center + Vector3(x, -half, z)));
    vertices.push_back(m.MultiplyPoint3x4(center + Vector3(x, half, z)));
  }
  vertices.push_back(m.MultiplyPoint3x4(center + Vector3(0, -half, 0)));
  vertices.push_back(m.MultiplyPoint3x4(center + Vector3(0, half, 0)));
  const int bottom = base + 2 * PRISM_SIDES, top = bottom + 1;
  for (int i = 0; i < PRISM_SIDES; ++i) {
    // Wraps the last side, 11, back to corner 0 and closes the ring.
    const int j = (i + 1) % PRISM_SIDES;
    const int b0 = base + 2 * i, t0 = b0 + 1, b1 = base + 2 * j, t1 = b1 + 1;
    indices.insert(indices.end(), {b0, t0, t1, b0, t1, b1});  // side
    indices.insert(indices.end(), {bottom, b0, b1});          // bottom cap
    indices.insert(indices.end(), {top, t1, t0});             // top cap
  }
}

}  // namespace engine
