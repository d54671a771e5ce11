#pragma once
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

namespace framework {

// The active screen area of the touch components: a rectangle given as fractions of the screen,
// its top edge measured from the top of the screen, turned into pixels lazily and kept until one of
// the fractions changes (later changes of the screen size are not followed).
class TouchArea {
 public:
  float GetStartX() const { return _startX; }
  float GetStartY() const { return _startY; }
  float GetWidth() const { return _width; }
  float GetHeight() const { return _height; }
  // A different value clears the pixel area; the same value does nothing.
  void SetStartX(float v) { Set(_startX, v); }
  void SetStartY(float v) { Set(_startY, v); }
  void SetWidth(float v) { Set(_width, v); }
  void SetHeight(float v) { Set(_height, v); }

  bool IsRectCreated() const { return _isRectCreated; }
  // The area in pixels (x, y from the top-left, width, height), computed now if it is not up to date.
  const engine::Rect& GetRect() {
    if (!_isRectCreated) CreateRect();
    return _rect;
  }
  void CreateRect();
  // A touch position (pixels, origin at the bottom-left) lies in the area: x <= px < x + width and
  // y <= (screen height - py) < y + height, against the screen height of this moment.
  bool Contains(engine::Vector2 position);

  // The per-scene fields, for the owning component's Fields.
  float _startX = 0.0f;
  float _startY = 0.0f;
  float _width = 1.0f;
  float _height = 1.0f;

 private:
  void Set(float& field, float v) {
    if (field == v) return;
    field = v;
    _isRectCreated = false;
  }

  bool _isRectCreated = false;
  engine::Rect _rect;
};

}  // namespace framework
