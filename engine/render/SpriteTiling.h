#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"

namespace engine {

// How sliced and tiled images and sprites lay a sprite over a rectangle.
struct SpriteTiling {
  // Calls quad(min, max, uvMin, uvMax) for the nine parts of a sprite sliced by its borders over
  // `rect` (the centre only with `centre`). `border` is in the rectangle's units (left, bottom,
  // right, top); borders wider than the rectangle shrink in proportion on that axis. `uv` is the
  // sprite's rectangle in its texture, `innerUv` its part inside the borders (min xy, max zw).
  template <class Quad>
  static void ForEachSlice(const Rect& rect, Vector4 border, const Rect& uv, Vector4 innerUv, bool centre,
                           Quad&& quad) {
    const Vector4& b = border;
    float sx = b.x + b.z > rect.width && b.x + b.z > 0 ? rect.width / (b.x + b.z) : 1.0f;
    float sy = b.y + b.w > rect.height && b.y + b.w > 0 ? rect.height / (b.y + b.w) : 1.0f;
    float xs[4] = {rect.x, rect.x + b.x * sx, rect.x + rect.width - b.z * sx, rect.x + rect.width};
    float ys[4] = {rect.y, rect.y + b.y * sy, rect.y + rect.height - b.w * sy, rect.y + rect.height};
    float us[4] = {uv.x, innerUv.x, innerUv.z, uv.x + uv.width};
    float vs[4] = {uv.y, innerUv.y, innerUv.w, uv.y + uv.height};
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        if (x == 1 && y == 1 && !centre) continue;
        quad(Vector2(xs[x], ys[y]), Vector2(xs[x + 1], ys[y + 1]), Vector2(us[x], vs[y]),
             Vector2(us[x + 1], vs[y + 1]));
      }
  }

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
