/*
 * Turns a list of points into a flat strip of triangles that faces the viewer. The setters only
 * change stored values; CollectDraws rebuilds the whole strip from them for the view it is given,
 * so changes show at the next collection. Points pass through WorldPosition for both the strip and
 * the bounds, which keeps the two in the same space.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace engine {

LineRenderer::LineRenderer() { SetCastShadows(false); }

namespace {
// Per world, as every material is: code may change the one it is given.
struct DefaultLineMaterial {
  std::shared_ptr<Material> material = Material::Create("Sprites/Default");
};
}  // namespace

// The material is shared by the world's lines that have none of their own, so changing it changes
// them all.
const std::shared_ptr<Material>& LineRenderer::DefaultMaterial() {
  return World::Current().Get<DefaultLineMaterial>().material;
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) count = 0;
  // Copied before the resize, which may move the points. Growing {A, B} to 4 gives {A, B, B, B};
  // shrinking drops points from the end.
  Vector3 fill = _positions.empty() ? Vector3() : _positions.back();
  _positions.resize(static_cast<std::size_t>(count), fill);
}

Vector3 LineRenderer::GetPosition(int index) const {
  // A bad index quietly gives the default vector, without the log entry SetPosition makes.
  if (index < 0 || index >= GetPositionCount()) return {};
  return _positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= GetPositionCount()) {
    Log::Error("LineRenderer on \"{}\": point {} of {} does not exist", GetName(), index, GetPositionCount());
    return;
  }
  _positions[static_cast<std::size_t>(index)] = position;
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) { _positions = positions; }

Vector3 LineRenderer::WorldPosition(int index) const {
  Vector3 p = GetPosition(index);
  return _useWorldSpace ? p : GetTransform().TransformPoint(p);
}

Bounds LineRenderer::GetBounds() const {
  if (_positions.empty()) return Bounds(GetTransform().GetPosition(), Vector3::Zero());
  Bounds b(WorldPosition(0), Vector3::Zero());
  for (int i = 1; i < GetPositionCount(); ++i) b.Encapsulate(WorldPosition(i));
  // The points have no thickness, so the box grows by the larger width to cover the strip.
  b.Expand(std::max(_startWidth, _endWidth));
  return b;
}

void LineRenderer::CollectDraws(const RenderView& view, std::vector<RenderItem>& out) {
  int n = GetPositionCount();
  if (n < 2) return;
  // A loop repeats its first point at the end: 4 points make 5 stations, and `i % n` maps station
  // 4 back to point 0.
  int points = _loop ? n + 1 : n;
  _vertices.resize(static_cast<std::size_t>(points) * 2);
  _indices.clear();
  auto world = [&](int i) { return WorldPosition(i % n); };
  for (int i = 0; i < points; ++i) {
    // Runs by point count, not by distance: 5 stations give 0, 0.25, 0.5, 0.75 and 1. At least two
    // points are certain here, so the divisor is never 0.
    float t = static_cast<float>(i) / static_cast<float>(points - 1);
    Vector3 p = world(i);
    // The strip's side: across the line's direction here and the direction to the eye.
    Vector3 prev = i > 0 ? world(i - 1) : (_loop ? world(n - 1) : p);
    // In a loop of 4, stations 0 and 4 both use points 3 and 1 as neighbours, so the strip's
    // direction agrees at the seam. An open line's ends use their own point on the outer side.
    Vector3 next = i < points - 1 ? world(i + 1) : (_loop ? world(1) : p);
    Vector3 tangent = (next - prev).Normalized();
    // In an orthographic view the direction to the eye is the same for every point.
    Vector3 toEye = view.orthographic ? -view.forward : (view.position - p).Normalized();
    Vector3 side = Vector3::Cross(tangent, toEye).Normalized();
    float half = Mathf::LerpUnclamped(_startWidth, _endWidth, t) * 0.5f;
    Color32 c = Color32::From(Color::Lerp(_startColor, _endColor, t));
    _vertices[static_cast<std::size_t>(i) * 2] = {p - side * half, toEye, c, {t, 0.0f}};
    _vertices[static_cast<std::size_t>(i) * 2 + 1] = {p + side * half, toEye, c, {t, 1.0f}};
    if (i + 1 < points) {
      auto a = static_cast<std::uint32_t>(i * 2);
      // Two triangles join this pair of vertices to the next: 0, 1, 3 and 0, 3, 2 for the first
      // segment, then 2, 3, 5 and 2, 5, 4. The last station starts no segment.
      _indices.insert(_indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
  }
  RenderItem item;
  item.renderer = this;
  item.vertices = _vertices;
  item.indices = _indices;
  item.indexCount = static_cast<int>(_indices.size());
  item.material = GetSharedMaterial() ? GetSharedMaterial().get() : DefaultMaterial().get();
  item.center = GetBounds().center;
  // Fixed here, so SetCastShadows(true) on a line does not change its draws.
  item.castShadows = false;
  item.receiveShadows = false;
  out.push_back(item);
}

void LineRenderer::Fields(FieldVisitor& v) {
  // The base fields come first; the strip's buffers are left out because CollectDraws rebuilds
  // them.
  Renderer::Fields(v);
  v("_positions", _positions);
  v("_useWorldSpace", _useWorldSpace);
  v("_loop", _loop);
  v("_startWidth", _startWidth);
  v("_endWidth", _endWidth);
  v("_startColor", _startColor);
  v("_endColor", _endColor);
}

}  // namespace engine
