/*
 * Computes the box around several rectangles, and the clipping of one rectangle to another.
 */
#include "framework/extension/RectExtension.h"

#include <algorithm>

namespace framework {

engine::Rect RectExtension::Cover(const engine::Rect&, std::span<const engine::Rect> targets) {
  if (targets.empty()) return {};
  float x = targets[0].x, y = targets[0].y, xMax = targets[0].x + targets[0].width,
        yMax = targets[0].y + targets[0].height;
  for (const engine::Rect& t : targets) {
    x = std::min(x, t.x);
    y = std::min(y, t.y);
    xMax = std::max(xMax, t.x + t.width);
    yMax = std::max(yMax, t.y + t.height);
  }
  return {x, y, xMax - x, yMax - y};
}

engine::Rect RectExtension::Clip(const engine::Rect& s, const engine::Rect& t) {
  float tx = t.x + t.width, ty = t.y + t.height;
  // std::clamp needs its lower limit not above the upper, so t must not have a negative size.
  float x = std::clamp(s.x, t.x, tx), y = std::clamp(s.y, t.y, ty);
  float w = s.width, h = s.height;
  // With t spanning 0 to 10, x = 8 and width 5 give width 2; x = -3 moves to 0 but keeps width 5.
  if (s.x >= t.x && s.x <= tx && x + s.width > tx) w = tx - x;
  if (s.y >= t.y && s.y <= ty && y + s.height > ty) h = ty - y;
  return {x, y, w, h};
}

}  // namespace framework
