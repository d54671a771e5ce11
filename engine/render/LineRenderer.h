#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

// A polyline drawn as a camera-facing strip. Points are in world space, or in the object's local
// space when `_useWorldSpace` is off (they then move with the object). Width and colour run from
// the start values at the first point to the end values at the last. Without a material it draws
// with "Sprites/Default".
class LineRenderer : public Renderer {
  HN_TYPE(LineRenderer, Renderer)

  LineRenderer();

  int GetPositionCount() const { return static_cast<int>(_positions.size()); }
  // New points keep the position of the last one (or the origin).
  void SetPositionCount(int count);
  Vector3 GetPosition(int index) const;
  // Out-of-range indices are logged and ignored.
  void SetPosition(int index, Vector3 position);
  void SetPositions(const std::vector<Vector3>& positions);
  const std::vector<Vector3>& GetPositions() const { return _positions; }

  bool GetUseWorldSpace() const { return _useWorldSpace; }
  void SetUseWorldSpace(bool world) { _useWorldSpace = world; }
  bool GetLoop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  float GetStartWidth() const { return _startWidth; }
  void SetStartWidth(float w) { _startWidth = w; }
  float GetEndWidth() const { return _endWidth; }
  void SetEndWidth(float w) { _endWidth = w; }
  // Both widths.
  void SetWidth(float w) { _startWidth = _endWidth = w; }
  Color GetStartColor() const { return _startColor; }
  void SetStartColor(Color c) { _startColor = c; }
  Color GetEndColor() const { return _endColor; }
  void SetEndColor(Color c) { _endColor = c; }
  // Both colours.
  void SetColor(Color c) { _startColor = _endColor = c; }

  // The point in world space.
  Vector3 WorldPosition(int index) const;

  Bounds GetBounds() const override;
  bool HasGeometry() const override { return _positions.size() >= 2; }
  void CollectDraws(const RenderView& view, std::vector<RenderItem>& out) override;

  void Fields(FieldVisitor& v) override;

  static const std::shared_ptr<Material>& DefaultMaterial();

 private:
  std::vector<Vector3> _positions;
  bool _useWorldSpace = true;
  bool _loop = false;
  float _startWidth = 0.1f;
  float _endWidth = 0.1f;
  Color _startColor = Color::White();
  Color _endColor = Color::White();
  // The strip of the current camera.
  std::vector<Vertex> _vertices;
  std::vector<std::uint32_t> _indices;
};

}  // namespace engine
