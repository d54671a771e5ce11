/*
 * Converts points in two steps, world to screen through a camera and screen to canvas by
 * arithmetic, and the same way back. It also reads and writes world positions of UI elements,
 * bringing the layout up to date before a read. It holds no state, so each result reflects the
 * screen size and scale factor at the time of the call.
 */
#include "framework/canvas/HelperCanvas.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace framework {

namespace {

// Falls back to 1 for a scale factor that is not positive, so ScreenToCanvas never divides by
// zero.
float Factor(const engine::Canvas& canvas) {
  float f = canvas.ScaleFactor();
  return f > 0 ? f : 1.0f;
}

engine::Vector2 ScreenSize() {
  return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
}

}  // namespace

engine::Vector2 HelperCanvas::ScreenToCanvas(const engine::Canvas& canvas, engine::Vector2 s) {
  const float f = Factor(canvas);
  const engine::Vector2 size = ScreenSize();
  // On a 1920x1080 screen with factor 2, the corner (1920, 1080) becomes (480, 270);
  // CanvasToScreen turns that back into (1920, 1080).
  return {(s.x - size.x / 2) / f, (s.y - size.y / 2) / f};
}

engine::Vector2 HelperCanvas::CanvasToScreen(const engine::Canvas& canvas, engine::Vector2 c) {
  const float f = Factor(canvas);
  const engine::Vector2 size = ScreenSize();
  return {c.x * f + size.x / 2, c.y * f + size.y / 2};
}

engine::Vector2 HelperCanvas::WorldToCanvas(const engine::Canvas& canvas, engine::Vector3 p,
                                            const engine::Camera* camera) {
  if (!camera) camera = engine::Camera::Main();
  const engine::Vector3 screen = camera ? camera->WorldToScreenPoint(p) : p;
  return ScreenToCanvas(canvas, {screen.x, screen.y});
}

engine::Vector3 HelperCanvas::CanvasToWorld(const engine::Canvas& canvas, engine::Vector2 c,
                                            const engine::Camera* camera) {
  if (!camera) camera = engine::Camera::Main();
  const engine::Vector2 s = CanvasToScreen(canvas, c);
  return camera ? camera->ScreenToWorldPoint({s.x, s.y, 0}) : engine::Vector3{s.x, s.y, 0};
}

void HelperCanvas::ForceLayout(engine::Transform& element) {
  // Refreshes every canvas from the element up to the root before the element's own rectangle is
  // asked for; that result is dropped because the call is made only for its effect.
  for (engine::Transform* t = &element; t; t = t->GetParent())
    if (auto* canvas = t->GetSceneObject().GetComponent<engine::Canvas>()) canvas->Refresh();
  if (auto* rt = element.GetSceneObject().GetComponent<engine::RectTransform>()) (void)rt->GetRect();
}

engine::Vector3 HelperCanvas::GetWorldPosition(engine::Transform& element) {
  ForceLayout(element);
  return element.GetPosition();
}

void HelperCanvas::SetWorldPosition(engine::Transform& element, engine::Vector3 position) {
  auto* rt = element.GetSceneObject().GetComponent<engine::RectTransform>();
  engine::Transform* parent = element.GetParent();
  if (!rt || !parent) {
    element.SetPosition(position);
    return;
  }
  // The rect transform takes a position in the parent's space, so the world point is converted
  // first.
  rt->SetLocalPosition(parent->InverseTransformPoint(position));
}

}  // namespace framework
