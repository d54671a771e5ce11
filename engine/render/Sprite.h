#pragma once
#include <memory>
#include <string>

#include "engine/core/Rect.h"
#include "engine/core/Vector4.h"

namespace engine {

class Texture2D;

// A picture in a texture: its rectangle in the texture's pixels (rows from the bottom up), its
// nine-slice borders in pixels (left, bottom, right, top) and its pixel density (pixels per UI
// unit at a pixels-per-unit multiplier of 1: 100 pixels are 100 units).
struct Sprite {
  std::string name;
  std::shared_ptr<Texture2D> texture;
  Rect rect;
  Vector4 border;
  float pixelsPerUnit = 100.0f;

  bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
  // The outer texture coordinates (rect over the texture).
  Rect UvRect() const;
  // Texture coordinates of the inner corners (inside the borders): min x, min y, max x, max y.
  Vector4 InnerUv() const;
  // Its size in pixels.
  Vector2 Size() const { return rect.Size(); }
};

}  // namespace engine
