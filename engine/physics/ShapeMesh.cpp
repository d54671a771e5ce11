/*
 * Appends triangle meshes of boxes, capsules, spheres and arbitrary triangle lists to buffers the
 * caller owns. Each append notes the current vertex count as its base and offsets its indices by
 * it, so several shapes can share one pair of buffers. Triangles go through one helper that can
 * reverse their winding, which the matrix-placed shapes need when their matrix mirrors.
 */
#include "engine/physics/ShapeMesh.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

namespace {
// Swapping the last two corners reverses the winding and so the side the triangle faces.
void PushTriangle(std::vector<int>& indices, int a, int b, int c, bool flip) {
  indices.push_back(a);
  indices.push_back(flip ? c : b);
  indices.push_back(flip ? b : c);
}
}  // namespace

void ShapeMesh::AppendBox(const Matrix4x4& matrix, Vector3 size, std::vector<Vector3>& vertices,
                          std::vector<int>& indices) {
  const int base = static_cast<int>(vertices.size());
  const Vector3 h = size * 0.5f;
  // Corner i has the sign bits x = bit 0, y = bit 1, z = bit 2 (set: positive side).
  for (int i = 0; i < 8; ++i) {
    const Vector3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    vertices.push_back(matrix.MultiplyPoint3x4(local));
  }
  // A negative determinant means the matrix mirrors, which would turn outward windings inward.
  const bool flip = matrix.Determinant() < 0.0f;
  // Turns a sum of face axes into a corner number by its signs: on the +x face, n - u - v is (1,
  // -1, -1), which gives corner 1. The four corners there are 1, 3, 7 and 5, split into triangles
  // 1-3-7 and 1-7-5.
  auto corner = [](Vector3 signs) { return (signs.x > 0 ? 1 : 0) | (signs.y > 0 ? 2 : 0) | (signs.z > 0 ? 4 : 0); };
  const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
  for (int a = 0; a < 3; ++a)
    for (int s = -1; s <= 1; s += 2) {
      // Tangents u, v with Cross(u, v) = the face's outward normal.
      const Vector3 n = axes[a] * static_cast<float>(s);
      Vector3 u = axes[(a + 1) % 3];
      Vector3 v = axes[(a + 2) % 3];
      // Swapping the tangents negates their cross product, so it points out of the negative face
      // too.
      if (s < 0) std::swap(u, v);
      const int c0 = base + corner(n - u - v);
      const int c1 = base + corner(n + u - v);
      const int c2 = base + corner(n + u + v);
      const int c3 = base + corner(n - u + v);
      PushTriangle(indices, c0, c1, c2, flip);
      PushTriangle(indices, c0, c2, c3, flip);
    }
}

void ShapeMesh::AppendCapsule(Vector3 center, Quaternion rotation, float radius, float halfLength,
                              std::vector<Vector3>& vertices, std::vector<int>& indices) {
  const int base = static_cast<int>(vertices.size());
  // Rotation and translation can't mirror, so the triangles below never need flipping. No scale is
  // applied: radius and length must already be in world units.
  auto put = [&](Vector3 local) { vertices.push_back(center + rotation * local); };
  // Rings from the top pole down: the upper cap, then the lower cap (sharing the equator for a sphere).
  struct Ring {
    float y;
    float r;
  };
  std::vector<Ring> rings;
  // Starts at 1 because the pole is a single vertex of its own. With three cap rings the angles
  // from the pole are 30, 60 and 90 degrees.
  for (int i = 1; i <= CAP_RINGS; ++i) {
    const float t = static_cast<float>(i) / CAP_RINGS * (Mathf::PI * 0.5f);
    rings.push_back({halfLength + radius * std::cos(t), radius * std::sin(t)});
  }
  const bool sphere = halfLength <= 0.0f;
  // Without a straight part both caps have the same equator, and a second copy would make a band
  // of zero height. A sphere therefore has 5 rings and 42 vertices, a capsule 6 rings and 50.
  for (int i = sphere ? CAP_RINGS - 1 : CAP_RINGS; i >= 1; --i) {
    const float t = static_cast<float>(i) / CAP_RINGS * (Mathf::PI * 0.5f);
    rings.push_back({-halfLength - radius * std::cos(t), radius * std::sin(t)});
  }

  put(Vector3(0, halfLength + radius, 0));
  for (const Ring& ring : rings)
    for (int k = 0; k < SEGMENTS; ++k) {
      const float phi = 2.0f * Mathf::PI * static_cast<float>(k) / SEGMENTS;
      put(Vector3(ring.r * std::cos(phi), ring.y, ring.r * std::sin(phi)));
    }
  put(Vector3(0, -halfLength - radius, 0));

  const int top = base;
  const int bottom = static_cast<int>(vertices.size()) - 1;
  // Skips the top pole, then whole rings; the modulo closes the ring, so with 8 segments at(0, 8)
  // is at(0, 0) again.
  auto at = [&](std::size_t ring, int k) { return base + 1 + static_cast<int>(ring) * SEGMENTS + (k % SEGMENTS); };
  for (int k = 0; k < SEGMENTS; ++k) PushTriangle(indices, top, at(0, k + 1), at(0, k), false);
  // Joins neighbouring rings with two triangles per segment. In a capsule the band between the two
  // equators is the straight side.
  for (std::size_t r = 0; r + 1 < rings.size(); ++r)
    for (int k = 0; k < SEGMENTS; ++k) {
      PushTriangle(indices, at(r, k), at(r, k + 1), at(r + 1, k), false);
      PushTriangle(indices, at(r, k + 1), at(r + 1, k + 1), at(r + 1, k), false);
    }
  const std::size_t last = rings.size() - 1;
  for (int k = 0; k < SEGMENTS; ++k) PushTriangle(indices, at(last, k), at(last, k + 1), bottom, false);
}

void ShapeMesh::AppendTriangles(const Matrix4x4& matrix, const std::vector<Vector3>& localVertices,
                                const std::vector<int>& localIndices, std::vector<Vector3>& vertices,
                                std::vector<int>& indices) {
  // Taken before the copy, since the local indices count from the first vertex added here. The
  // source lists must not be the output lists, which may reallocate while growing.
  const int base = static_cast<int>(vertices.size());
  for (const Vector3& v : localVertices) vertices.push_back(matrix.MultiplyPoint3x4(v));
  const bool flip = matrix.Determinant() < 0.0f;
  // A trailing incomplete triple is ignored: 7 indices give two triangles.
  for (std::size_t i = 0; i + 2 < localIndices.size(); i += 3)
    PushTriangle(indices, base + localIndices[i], base + localIndices[i + 1], base + localIndices[i + 2], flip);
}

}  // namespace engine
