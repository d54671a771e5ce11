/*
 * Stores a corner and a size that may be negative. The edge getters sort each axis, and Min, Max,
 * Contains and Overlaps go through them, so these work for either sign. Position and Size return
 * the stored values unsorted.
 */
#pragma once
#include "engine/core/Vector2.h"

namespace engine {

// Axis-aligned rectangle from its minimum corner (x, y) and its size.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  // With x = 5 and width = -2, XMin is 3 and XMax is 5.
  constexpr float XMin() const { return x < x + width ? x : x + width; }
  constexpr float XMax() const { return x < x + width ? x + width : x; }
  constexpr float YMin() const { return y < y + height ? y : y + height; }
  constexpr float YMax() const { return y < y + height ? y + height : y; }
  constexpr Vector2 Min() const { return {XMin(), YMin()}; }
  constexpr Vector2 Max() const { return {XMax(), YMax()}; }
  constexpr Vector2 Position() const { return {x, y}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width / 2.0f, y + height / 2.0f}; }

  // Minimum edges inclusive, maximum edges exclusive.
  constexpr bool Contains(Vector2 p) const { return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax(); }
  // Strict comparisons: rectangles that share only an edge or a corner do not overlap.
  constexpr bool Overlaps(const Rect& o) const {
    return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
