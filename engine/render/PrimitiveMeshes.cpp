/*
 * Builds the primitive shapes from flat triangles. Make describes a shape by box faces, rings
 * around the y axis, caps or grid cells; these all end in Builder::Triangle, which gives each
 * triangle three vertices of its own and one normal, and Build moves the collected lists into a
 * mesh. Shared keeps one mesh per type for everyone, while Create makes a new one on each call.
 */
#include "engine/render/PrimitiveMeshes.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Sides of every round shape, 22.5 degrees each; Revolve and Cap both use it, so that cap edges
// meet the walls.
constexpr int SEGMENTS = 16;

// Positions, normals and texture coordinates grow together, one entry each per vertex. Build moves
// them out, so a builder serves for one mesh.
struct Builder {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<int> indices;
  Vector3 center;  // for convex shapes: the faces are turned to point away from it

  // One flat triangle; with `orient`, wound so that its front faces away from the centre.
  void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ta, Vector2 tb, Vector2 tc, bool orient = true) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    // A triangle with next to no area has no usable normal and is dropped.
    if (n.SqrMagnitude() < 1e-12f) return;
    // If the normal points towards the centre, swapping two corners reverses the winding. Their
    // texture coordinates must swap too, or the image would be twisted on that face.
    if (orient && Vector3::Dot(n, (a + b + c) / 3.0f - center) < 0.0f) {
      std::swap(b, c);
      std::swap(tb, tc);
      n = -n;
    }
    n = n.Normalized();
    int base = static_cast<int>(positions.size());
    for (auto [p, t] : {std::pair{a, ta}, std::pair{b, tb}, std::pair{c, tc}}) {
      positions.push_back(p);
      normals.push_back(n);
      uv.push_back(t);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2});
  }
  // A flat quad from four corners in order around it.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 ta, Vector2 tb, Vector2 tc, Vector2 td,
            bool orient = true) {
    // Both halves share the diagonal from a to c, so the corners must follow each other around the
    // edge.
    Triangle(a, b, c, ta, tb, tc, orient);
    Triangle(a, c, d, ta, tc, td, orient);
  }
  // A face of a box: centre, outward normal, the face's up axis and half sizes along right and up.
  void Face(Vector3 c, Vector3 n, Vector3 up, float halfRight, float halfUp) {
    // For a face looking back, n = (0, 0, -1) and up = (0, 1, 0), this gives (1, 0, 0).
    Vector3 right = Vector3::Cross(up, -n);  // right as seen from outside, in left-handed axes
    Vector3 r = right * halfRight, u = up * halfUp;
    // Lower left, upper left, upper right, lower right: clockwise from outside already, so no
    // turning is needed.
    Quad(c - r - u, c - r + u, c + r + u, c + r - u, {0, 0}, {0, 1}, {1, 1}, {1, 0}, false);
  }

  std::shared_ptr<Mesh> Build(std::string_view name) {
    auto mesh = Mesh::Create(std::string(name));
    // Positions go first because SetTriangles refuses indices beyond the vertices it finds.
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(indices));
    return mesh;
  }
};

Vector3 OnCircle(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

// Rings of a surface of revolution around y, from bottom to top: (radius, height, v) each.
void Revolve(Builder& b, const std::vector<std::array<float, 3>>& rings) {
  // Each pair of neighbouring rings makes one band, so n rings give n - 1 bands.
  for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
    auto [r0, y0, v0] = rings[r];
    auto [r1, y1, v1] = rings[r + 1];
    for (int s = 0; s < SEGMENTS; ++s) {
      float a0 = 2.0f * Mathf::PI * static_cast<float>(s) / SEGMENTS;
      float a1 = 2.0f * Mathf::PI * static_cast<float>(s + 1) / SEGMENTS;
      // The last side ends at u = 1 rather than wrapping to 0, which works because the sides share
      // no vertices.
      float u0 = static_cast<float>(s) / SEGMENTS, u1 = static_cast<float>(s + 1) / SEGMENTS;
      Vector3 p00 = OnCircle(a0, r0, y0), p10 = OnCircle(a1, r0, y0), p01 = OnCircle(a0, r1, y1),
              p11 = OnCircle(a1, r1, y1);
      // A ring of radius zero is a single point, where a quad would have two equal corners, so one
      // triangle closes the band. The small limit is needed because the cosine at a pole is not
      // exactly zero in floats.
      if (r0 < 1e-6f)
        b.Triangle(p00, p11, p01, {u0, v0}, {u1, v1}, {u0, v1});
      else if (r1 < 1e-6f)
        b.Triangle(p00, p10, p01, {u0, v0}, {u1, v0}, {u0, v1});
      else
        b.Quad(p00, p10, p11, p01, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
    }
  }
}

// A fan of triangles around the middle, showing a round cut-out of the texture. Builder turns it
// up or down by the side of the centre it lies on, so y must not be 0.
void Cap(Builder& b, float radius, float y) {
  for (int s = 0; s < SEGMENTS; ++s) {
    float a0 = 2.0f * Mathf::PI * static_cast<float>(s) / SEGMENTS;
    float a1 = 2.0f * Mathf::PI * static_cast<float>(s + 1) / SEGMENTS;
    Vector3 p0 = OnCircle(a0, radius, y), p1 = OnCircle(a1, radius, y);
    b.Triangle({0, y, 0}, p0, p1, {0.5f, 0.5f}, {0.5f + std::cos(a0) * 0.5f, 0.5f + std::sin(a0) * 0.5f},
               {0.5f + std::cos(a1) * 0.5f, 0.5f + std::sin(a1) * 0.5f});
  }
}

std::vector<std::array<float, 3>> Hemisphere(float radius, float centerY, bool top, int steps) {
  std::vector<std::array<float, 3>> rings;
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);  // 0 at the equator
    float phi = t * Mathf::PI * 0.5f;
    float r = std::cos(phi) * radius, y = std::sin(phi) * radius;
    // For radius 0.5, centre height 0.5 and 4 steps, step 2 of the top half lies at 45 degrees:
    // radius 0.354, height 0.854, v 0.75.
    rings.push_back({r, top ? centerY + y : centerY - y, top ? 0.5f + t * 0.5f : 0.5f - t * 0.5f});
  }
  // The lower half was made from the equator down; Revolve's rings run from bottom to top.
  if (!top) std::reverse(rings.begin(), rings.end());
  return rings;
}

std::shared_ptr<Mesh> Make(EPrimitiveType type) {
  Builder b;
  switch (type) {
    case EPrimitiveType::Cube: {
      const Vector3 axes[] = {Vector3::Right(), Vector3::Left(),    Vector3::Up(),
                              Vector3::Down(),  Vector3::Forward(), Vector3::Back()};
      for (Vector3 n : axes) {
        // On the top and bottom faces the y axis is parallel to the normal and their cross product
        // would be zero, so the z axis serves as up there.
        Vector3 up = std::fabs(n.y) > 0.5f ? Vector3(0, 0, n.y > 0 ? 1.0f : -1.0f) : Vector3::Up();
        b.Face(n * 0.5f, n, up, 0.5f, 0.5f);
      }
      break;
    }
    case EPrimitiveType::Sphere: {
      std::vector<std::array<float, 3>> rings;
      const int LATITUDES = 10;
      // Eleven rings from pole to pole, which make ten bands.
      for (int i = 0; i <= LATITUDES; ++i) {
        float phi = -Mathf::PI * 0.5f + Mathf::PI * static_cast<float>(i) / LATITUDES;
        rings.push_back({std::cos(phi) * 0.5f, std::sin(phi) * 0.5f, static_cast<float>(i) / LATITUDES});
      }
      Revolve(b, rings);
      break;
    }
    case EPrimitiveType::Capsule: {
      auto rings = Hemisphere(0.5f, -0.5f, false, 4);
      auto top = Hemisphere(0.5f, 0.5f, true, 4);
      // The lower half ends with a ring at -0.5 and the upper one begins at 0.5; the band between
      // these two is the straight wall. The poles lie at -1 and 1.
      rings.insert(rings.end(), top.begin(), top.end());
      Revolve(b, rings);
      break;
    }
    case EPrimitiveType::Cylinder:
      Revolve(b, {{0.5f, -1.0f, 0.0f}, {0.5f, 1.0f, 1.0f}});
      Cap(b, 0.5f, -1.0f);
      Cap(b, 0.5f, 1.0f);
      break;
    case EPrimitiveType::Cone:
      // The upper ring has radius 0 and is the tip.
      Revolve(b, {{0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 1.0f}});
      Cap(b, 0.5f, -0.5f);
      break;
    case EPrimitiveType::Plane: {
      const int CELLS = 10;
      for (int z = 0; z < CELLS; ++z)
        for (int x = 0; x < CELLS; ++x) {
          // Cells of size 1 cover -5 to 5 on x and z. The plane passes through the builder's
          // centre, which therefore cannot tell front from back; the corner order alone makes it
          // face up.
          float x0 = -5.0f + static_cast<float>(x), z0 = -5.0f + static_cast<float>(z);
          float u0 = static_cast<float>(x) / CELLS, v0 = static_cast<float>(z) / CELLS, step = 1.0f / CELLS;
          b.Quad({x0, 0, z0}, {x0, 0, z0 + 1}, {x0 + 1, 0, z0 + 1}, {x0 + 1, 0, z0}, {u0, v0}, {u0, v0 + step},
                 {u0 + step, v0 + step}, {u0 + step, v0}, false);
        }
      break;
    }
    case EPrimitiveType::Quad:
      b.Face({0, 0, 0}, Vector3::Back(), Vector3::Up(), 0.5f, 0.5f);
      break;
  }
  auto mesh = b.Build(PrimitiveMeshes::Name(type));
  return mesh;
}

// The length of this table also sizes the cache in Shared, which is indexed by the enum's value,
// so each type needs an entry here and a value below the count.
constexpr std::pair<EPrimitiveType, std::string_view> NAMES[] = {
    {EPrimitiveType::Sphere, "Sphere"}, {EPrimitiveType::Capsule, "Capsule"}, {EPrimitiveType::Cylinder, "Cylinder"},
    {EPrimitiveType::Cube, "Cube"},     {EPrimitiveType::Plane, "Plane"},     {EPrimitiveType::Quad, "Quad"},
    {EPrimitiveType::Cone, "Cone"},
};

}  // namespace

// The new mesh carries no primitive name and belongs to the caller, who can change it without
// touching the shared one.
std::shared_ptr<Mesh> PrimitiveMeshes::Create(EPrimitiveType type) { return Make(type); }

std::shared_ptr<Mesh> PrimitiveMeshes::Shared(EPrimitiveType type) {
  // Left to the end of the program on purpose, like the other resource caches.
  static auto* cache = new std::array<std::shared_ptr<Mesh>, std::size(NAMES)>();
  auto& slot = (*cache)[static_cast<std::size_t>(type)];
  if (!slot) {
    slot = Make(type);
    // Only shared meshes get the name, which is how MeshFilter knows it can write the shape by
    // name instead of by id.
    slot->SetPrimitiveName(std::string(Name(type)));
  }
  return slot;
}

// A type missing from the table gives an empty name.
std::string_view PrimitiveMeshes::Name(EPrimitiveType type) {
  for (auto [t, n] : NAMES)
    if (t == type) return n;
  return {};
}

// The match is exact, including case: "cube" finds nothing.
std::optional<EPrimitiveType> PrimitiveMeshes::FromName(std::string_view name) {
  for (auto [t, n] : NAMES)
    if (n == name) return t;
  return std::nullopt;
}

}  // namespace engine
