/*
 * Gathers quads, text and ready-made triangles into one vertex and one index array, split into
 * runs of consecutive geometry with the same texture. AddQuad and AddText both end in Quad, while
 * AddGeometry appends directly. Draw issues one command per run and leaves the batch filled, so
 * the caller uses Clear before gathering the next picture.
 */
#include "engine/render/ScreenBatch.h"

#include "engine/render/Font.h"
#include "engine/render/IGraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

ScreenBatch::ScreenBatch() : _material(Material::Create("UI/Default")) {}

void ScreenBatch::Clear() {
  _vertices.clear();
  _indices.clear();
  _runs.clear();
}

void ScreenBatch::Quad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color,
                       const std::shared_ptr<Texture>& texture) {
  // Only the last run is compared, which keeps the order of adding: textures A, B, A make three
  // runs, not two.
  if (_runs.empty() || _runs.back().texture != texture)
    _runs.push_back({texture, static_cast<int>(_indices.size()), 0});
  auto base = static_cast<std::uint32_t>(_vertices.size());
  Vector3 n(0, 0, 0);
  _vertices.push_back({{min.x, min.y, 0}, n, color, {uvMin.x, uvMin.y}});
  _vertices.push_back({{min.x, max.y, 0}, n, color, {uvMin.x, uvMax.y}});
  _vertices.push_back({{max.x, max.y, 0}, n, color, {uvMax.x, uvMax.y}});
  _vertices.push_back({{max.x, min.y, 0}, n, color, {uvMax.x, uvMin.y}});
  // Two triangles share the diagonal from the bottom-left to the top-right corner. For base 8 the
  // indices are 8, 9, 10 and 8, 10, 11.
  _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  _runs.back().indexCount += 6;
}

void ScreenBatch::AddGeometry(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                              const std::shared_ptr<Texture>& texture) {
  // Returning before a run is opened keeps runs without indices, and vertices nothing refers to,
  // out of the batch.
  if (indices.empty()) return;
  if (_runs.empty() || _runs.back().texture != texture)
    _runs.push_back({texture, static_cast<int>(_indices.size()), 0});
  auto base = static_cast<std::uint32_t>(_vertices.size());
  _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
  // The caller's indices count from its own first vertex, so with 8 vertices already stored, index
  // 2 becomes 10.
  for (std::uint32_t i : indices) _indices.push_back(base + i);
  _runs.back().indexCount += static_cast<int>(indices.size());
}

void ScreenBatch::AddQuad(Rect rect, Color color, const std::shared_ptr<Texture>& texture, Rect uv) {
  Quad(rect.Min(), rect.Max(), uv.Min(), uv.Max(), Color32::From(color), texture);
}

void ScreenBatch::AddText(const Font& font, std::string_view text, Vector2 position, float size, Color color,
                          Vector2 pivot) {
  if (text.empty() || size <= 0.0f) return;
  std::shared_ptr<Texture> atlas = font.Atlas();
  Color32 c = Color32::From(color);
  float scale = size / font.BakeSize();
  Vector2 box = font.Measure(text, size);
  float left = position.x - box.x * pivot.x;
  // Finds the top of the box, then goes down by the ascent to the first baseline. With position.y
  // 100, a box 40 high and pivot.y 0.5, the top is at 120.
  float baseline = position.y + box.y * (1.0f - pivot.y) - font.Ascent(size);
  std::size_t i = 0;
  // The <= lets text that ends in a newline go through one last empty line; the break below ends
  // the loop.
  while (i <= text.size()) {
    std::size_t end = text.find('\n', i);
    std::string_view line = text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    float pen = left + (box.x - font.Measure(line, size).x) * pivot.x;
    for (std::size_t k = 0; k < line.size();) {
      // NextCodePoint moves k past the bytes it read, which is why the loop header has no step.
      const Font::Glyph& g = font.Find(Font::NextCodePoint(line, k));
      // A glyph without width, such as a space, adds no quad but still moves the pen.
      if (g.x1 > g.x0)
        Quad({pen + g.x0 * scale, baseline + g.y0 * scale}, {pen + g.x1 * scale, baseline + g.y1 * scale}, {g.u0, g.v0},
             {g.u1, g.v1}, c, atlas);
      pen += g.advance * scale;
    }
    baseline -= font.LineHeight(size);
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
}

void ScreenBatch::Draw(IGraphicsDevice& device, int width, int height) {
  if (Empty() || width <= 0 || height <= 0) return;
  FrameConstants frame;
  frame.projection = Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
  frame.viewProjection = frame.projection;
  device.SetViewport(0, 0, width, height);
  device.SetFrameConstants(frame);
  const MaterialState& state = _material->State();
  for (const Run& run : _runs) {
    DrawCommand cmd;
    // Every command gets the full arrays, since the indices count from the batch's first vertex;
    // the index range picks out the run.
    cmd.vertices = _vertices;
    cmd.indices = _indices;
    cmd.indexStart = run.indexStart;
    cmd.indexCount = run.indexCount;
    cmd.material = &state;
    cmd.mainTexture = run.texture ? run.texture->Prepare(device) : 0;
    cmd.receiveShadows = false;
    // With no depth test, the order of the runs alone decides what covers what.
    cmd.depthTest = false;
    device.Draw(cmd);
  }
}

}  // namespace engine
