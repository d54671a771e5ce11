/*
 * Turns a camera's settings and its object's transform into matrices, and converts points between
 * world, viewport and screen space. The pixel rectangle is the base: it gives the aspect, which
 * shapes the projection and both viewport conversions. Screen conversions go through viewport
 * space. Results are computed anew on each call, so setters have nothing to invalidate, but
 * repeated calls repeat the matrix work.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// The registry has no useful order, so all enabled cameras are scanned and the tagged one with the
// lowest enable order wins.
Camera* Camera::Main() {
  Camera* first = nullptr;
  for (Camera* c : EnabledRegistry<Camera>::Get().Items())
    if (c->GetSceneObject().CompareTag(MAIN_CAMERA_TAG) && (!first || c->EnableOrder() < first->EnableOrder()))
      first = c;
  return first;
}

const std::vector<Camera*>& Camera::AllCameras() { return EnabledRegistry<Camera>::Get().Items(); }

void Camera::OnEnable() { EnabledRegistry<Camera>::Get().Add(this, _registry); }
void Camera::OnDisable() { RemoveEnabled<Camera>(_registry); }

int Camera::TargetWidth() const { return _targetTexture ? _targetTexture->Width() : Screen::Width(); }
int Camera::TargetHeight() const { return _targetTexture ? _targetTexture->Height() : Screen::Height(); }

Rect Camera::PixelRect() const {
  float w = static_cast<float>(TargetWidth()), h = static_cast<float>(TargetHeight());
  // The rectangle is clipped to the target, as the viewport cannot leave it.
  float x0 = std::clamp(_rect.x, 0.0f, 1.0f), y0 = std::clamp(_rect.y, 0.0f, 1.0f);
  // The far edges are clamped, not the sizes: x -0.25 with width 0.75 gives edges 0 and 0.5, so
  // 400 pixels of an 800-pixel target.
  float x1 = std::clamp(_rect.x + _rect.width, 0.0f, 1.0f), y1 = std::clamp(_rect.y + _rect.height, 0.0f, 1.0f);
  // A negative size, or a rectangle wholly outside the target, ends up with no area.
  return {x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

int Camera::PixelWidth() const { return static_cast<int>(std::lround(PixelRect().width)); }
int Camera::PixelHeight() const { return static_cast<int>(std::lround(PixelRect().height)); }

float Camera::Aspect() const {
  Rect r = PixelRect();
  // An empty rectangle counts as square, which avoids a division by zero.
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

ETransparencySortMode Camera::EffectiveTransparencySortMode() const {
  if (_transparencySortMode != ETransparencySortMode::Default) return _transparencySortMode;
  return _orthographic ? ETransparencySortMode::Orthographic : ETransparencySortMode::Perspective;
}

// The object's scale is left out on purpose: camera space keeps world units, so depths and clip
// distances are not stretched.
Matrix4x4 Camera::CameraToWorldMatrix() const {
  const Transform& t = GetTransform();
  return Matrix4x4::TRS(t.GetPosition(), t.GetRotation(), Vector3::One());
}

Matrix4x4 Camera::WorldToCameraMatrix() const { return CameraToWorldMatrix().Inverse(); }

Matrix4x4 Camera::ProjectionMatrix() const {
  float aspect = Aspect();
  // The size is half the height: with size 5 and aspect 2 the view is 10 units high and 20 wide.
  if (_orthographic)
    return Matrix4x4::Ortho(-_orthographicSize * aspect, _orthographicSize * aspect, -_orthographicSize,
                            _orthographicSize, _nearClipPlane, _farClipPlane);
  return Matrix4x4::Perspective(_fieldOfView, aspect, _nearClipPlane, _farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 v = WorldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = ProjectionMatrix() * Vector4(v, 1.0f);
  // Keeps the division defined for a point in the camera's own plane, where a perspective w is 0.
  float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // z is the depth in camera space, not the projected one, which is what ViewportToWorldPoint()
  // needs to get back to the same point.
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f, z = viewport.z;
  Vector3 local;
  if (_orthographic) {
    local = {nx * _orthographicSize * Aspect(), ny * _orthographicSize, z};
  } else {
    // At depth z the view's half height is z * tanHalf: 60 degrees and z 10 give about 5.77, so
    // viewport y 1 lies 5.77 units up. At z 0 every viewport point falls on the camera's position.
    float tanHalf = std::tan(_fieldOfView * Mathf::DEG2RAD * 0.5f);
    local = {nx * z * tanHalf * Aspect(), ny * z * tanHalf, z};
  }
  return CameraToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  Rect r = PixelRect();
  // An axis without extent gives 0 instead of dividing by zero; the depth passes through
  // unchanged.
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  Rect r = PixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// Orthographic rays are parallel, so they share the forward direction. Perspective rays spread, so
// the direction comes from two points with the same viewport position, one unit of depth apart.
Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, _nearClipPlane});
  if (_orthographic) return Ray(nearPoint, GetTransform().Forward());
  Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, _nearClipPlane + 1.0f});
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

std::array<Plane, 6> Camera::CalculateFrustumPlanes() const { return GeometryUtility::CalculateFrustumPlanes(*this); }

void Camera::Render() { RenderPipeline::RenderCamera(*this); }

// The base class's fields go first. The target texture and the registry slot are not handed to the
// visitor.
void Camera::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_orthographic", _orthographic);
  v("_fieldOfView", _fieldOfView);
  v("_orthographicSize", _orthographicSize);
  v("_nearClipPlane", _nearClipPlane);
  v("_farClipPlane", _farClipPlane);
  v("_clearFlags", _clearFlags);
  v("_backgroundColor", _backgroundColor);
  v("_cullingMask", _cullingMask);
  v("_depth", _depth);
  v("_rect", _rect);
  v("_transparencySortMode", _transparencySortMode);
  v("_transparencySortAxis", _transparencySortAxis);
}

}  // namespace engine
