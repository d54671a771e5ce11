#pragma once
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/Vertex.h"

namespace engine {

class Font;
class Texture;
class IGraphicsDevice;
class Material;

// Screen-space quads and text, in pixels from the bottom-left corner, drawn in the order they were
// added over everything the cameras drew. Consecutive quads of one texture share a draw. Labels go
// through it now; the UI canvas draws through the same path.
class ScreenBatch {
 public:
  ScreenBatch();

  void Clear();
  bool Empty() const { return _indices.empty(); }
  // A rectangle of `texture` (white when none) tinted by `color`; `uv` is the part of the texture.
  void AddQuad(Rect rect, Color color, const std::shared_ptr<Texture>& texture = nullptr, Rect uv = {0, 0, 1, 1});
  // Text of `size` pixels. `pivot` is the point of the text's box that lands on `position`:
  // (0, 0) its bottom-left, (0.5, 0.5) its centre, (1, 1) its top-right. Lines are centred on the
  // pivot's x when it is 0.5, aligned left at 0 and right at 1.
  void AddText(const Font& font, std::string_view utf8, Vector2 position, float size, Color color,
               Vector2 pivot = {0, 0});
  // Ready-made triangles of `texture` (white when none), in screen pixels; the indices count from
  // the first of `vertices`. The normal's x and y are the UI shader's per-vertex parameters (x 1:
  // distance-field text), 0 for plain sprites.
  void AddGeometry(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                   const std::shared_ptr<Texture>& texture);

  // Draws onto the device's current target with a projection of width x height pixels.
  void Draw(IGraphicsDevice& device, int width, int height);
  int RunCount() const { return static_cast<int>(_runs.size()); }

 private:
  struct Run {
    std::shared_ptr<Texture> texture;
    int indexStart;
    int indexCount;
  };
  void Quad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color,
            const std::shared_ptr<Texture>& texture);

  std::vector<Vertex> _vertices;
  std::vector<std::uint32_t> _indices;
  std::vector<Run> _runs;
  std::shared_ptr<Material> _material;
};

}  // namespace engine
