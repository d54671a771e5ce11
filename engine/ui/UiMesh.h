#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/Vertex.h"

namespace engine {

// The triangles of one UI graphic in its own rectangle's space (or, for a canvas batch, in screen
// pixels). The normal carries the UI shader's per-vertex parameters: x 1 for distance-field text,
// y how far a glyph's edge grows (outlines). Vectors keep their capacity between rebuilds.
class UiMesh {
 public:
  void Clear() {
    _vertices.clear();
    _indices.clear();
  }
  bool Empty() const { return _indices.empty(); }

  std::uint32_t AddVertex(Vector2 position, Color32 color, Vector2 uv, Vector2 params = {}) {
    _vertices.push_back({{position.x, position.y, 0.0f}, {params.x, params.y, 0.0f}, color, uv});
    return static_cast<std::uint32_t>(_vertices.size() - 1);
  }
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    _indices.push_back(a);
    _indices.push_back(b);
    _indices.push_back(c);
  }
  // An axis-aligned quad from `min` to `max` showing the texture from `uvMin` to `uvMax`.
  void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color, Vector2 params = {}) {
    if (max.x <= min.x || max.y <= min.y) return;
    std::uint32_t a = AddVertex(min, color, uvMin, params);
    std::uint32_t b = AddVertex({min.x, max.y}, color, {uvMin.x, uvMax.y}, params);
    std::uint32_t c = AddVertex(max, color, uvMax, params);
    std::uint32_t d = AddVertex({max.x, min.y}, color, {uvMax.x, uvMin.y}, params);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
  }
  // A convex polygon as a fan from its first point.
  void AddConvex(const Vector2* points, const Vector2* uvs, int count, Color32 color) {
    if (count < 3) return;
    auto first = static_cast<std::uint32_t>(_vertices.size());
    for (int i = 0; i < count; ++i) AddVertex(points[i], color, uvs[i]);
    for (int i = 1; i + 1 < count; ++i)
      AddTriangle(first, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>(i + 1));
  }

  std::vector<Vertex>& Vertices() { return _vertices; }
  const std::vector<Vertex>& Vertices() const { return _vertices; }
  std::vector<std::uint32_t>& Indices() { return _indices; }
  const std::vector<std::uint32_t>& Indices() const { return _indices; }

 private:
  std::vector<Vertex> _vertices;
  std::vector<std::uint32_t> _indices;
};

}  // namespace engine
