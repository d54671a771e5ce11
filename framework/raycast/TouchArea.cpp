/*
 * Turns screen fractions into a pixel rectangle and tests touch positions against it.
 */
#include "framework/raycast/TouchArea.h"

#include "engine/core/Screen.h"

namespace framework {

void TouchArea::CreateRect() {
  const auto w = static_cast<float>(engine::Screen::Width());
  const auto h = static_cast<float>(engine::Screen::Height());
  _rect = engine::Rect(_startX * w, _startY * h, _width * w, _height * h);
  _isRectCreated = true;
}

bool TouchArea::Contains(engine::Vector2 position) {
  const engine::Rect& r = GetRect();
  // Touches count y from the bottom, the rectangle from the top: on a screen 1000 high, y = 900
  // becomes 100.
  const float fromTop = static_cast<float>(engine::Screen::Height()) - position.y;
  return r.x <= position.x && position.x < r.x + r.width && r.y <= fromTop && fromTop < r.y + r.height;
}

}  // namespace framework
