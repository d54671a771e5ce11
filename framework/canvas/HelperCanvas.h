#pragma once
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
class Canvas;
class Transform;
}  // namespace engine

namespace framework {

// Conversions between world, screen and canvas coordinates. Canvas coordinates have their origin
// at the screen's centre and are screen pixels divided by the canvas's scale factor; a missing
// camera means the main camera (and, without one, the screen point is taken as it is).
class HelperCanvas {
 public:
  static engine::Vector2 WorldToCanvas(const engine::Canvas& canvas, engine::Vector3 worldPosition,
                                       const engine::Camera* camera = nullptr);
  static engine::Vector3 CanvasToWorld(const engine::Canvas& canvas, engine::Vector2 canvasPosition,
                                       const engine::Camera* camera = nullptr);
  static engine::Vector2 ScreenToCanvas(const engine::Canvas& canvas, engine::Vector2 screenPosition);
  static engine::Vector2 CanvasToScreen(const engine::Canvas& canvas, engine::Vector2 canvasPosition);

  // Brings the layout of `element`'s canvas, and of `element` with its parents, up to date now.
  static void ForceLayout(engine::Transform& element);
  // A UI element's world position, read through its layout; written through it too, so the layout
  // keeps it where it was put.
  static engine::Vector3 GetWorldPosition(engine::Transform& element);
  static void SetWorldPosition(engine::Transform& element, engine::Vector3 position);
};

}  // namespace framework
