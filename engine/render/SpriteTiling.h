#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"

namespace engine {

// A sprite's inner part repeated over a rectangle, as tiled images and tiled sprites draw it.
struct SpriteTiling {
  // At most this many tiles: a tiny sprite over a huge rectangle is drawn coarser, not forever.
  static constexpr float MAX_TILES = 4096;

  // Calls quad(min, max, uvMin, uvMax) for each tile of tileWidth x tileHeight over `inner`, whole
  // tiles from the bottom-left, the last row and column cut to the rectangle and their UVs (of
  // `innerUv`: min xy, max zw) cut alike. `epsilon` is the sliver, in the rectangle's units, that
  // is not worth a tile of its own.
  template <class Quad>
  static void ForEachTile(const Rect& inner, float tileWidth, float tileHeight, Vector4 innerUv, float epsilon,
                          Quad&& quad) {
    if (inner.width <= 0 || inner.height <= 0 || tileWidth <= 0 || tileHeight <= 0) return;
    float count = std::ceil(inner.width / tileWidth) * std::ceil(inner.height / tileHeight);
    if (count > MAX_TILES) {
      float grow = std::sqrt(count / MAX_TILES);
      tileWidth *= grow;
      tileHeight *= grow;
    }
    for (float y = inner.y; y < inner.y + inner.height - epsilon; y += tileHeight) {
      float y1 = std::min(y + tileHeight, inner.y + inner.height);
      float fv = (y1 - y) / tileHeight;
      for (float x = inner.x; x < inner.x + inner.width - epsilon; x += tileWidth) {
        float x1 = std::min(x + tileWidth, inner.x + inner.width);
        float fu = (x1 - x) / tileWidth;
        quad(Vector2(x, y), Vector2(x1, y1), Vector2(innerUv.x, innerUv.y),
             Vector2(innerUv.x + (innerUv.z - innerUv.x) * fu, innerUv.y + (innerUv.w - innerUv.y) * fv));
      }
    }
  }
};

}  // namespace engine
