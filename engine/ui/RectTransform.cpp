/*
 * Works out where a UI element lies, lazily: setters store a value and set a flag, and readers go
 * through Resolve. Resolve asks the parent for its version first, so a read at the bottom of the
 * tree brings every rectangle above it up to date. A new version is handed out when the rectangle
 * or position really changed, which is how children learn that they must follow.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// One counter serves all elements, so a version is not given out twice. It starts at 1, which
// leaves 0 for "not resolved yet" and "no parent".
std::uint64_t NextVersion() {
  static std::uint64_t v = 0;
  return ++v;
}
}  // namespace

void RectTransform::SetAnchorMin(Vector2 v) {
  if (_anchorMin == v) return;
  _anchorMin = v;
  MarkLayoutDirty();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  if (_anchorMax == v) return;
  _anchorMax = v;
  MarkLayoutDirty();
}
void RectTransform::SetPivot(Vector2 v) {
  if (_pivot == v) return;
  _pivot = v;
  MarkLayoutDirty();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  if (_sizeDelta == v) return;
  _sizeDelta = v;
  MarkLayoutDirty();
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  if (_anchoredPosition == v) return;
  _anchoredPosition = v;
  MarkLayoutDirty();
}

// With position 10, size delta 100 and pivot 0.5 on one axis, the offsets are -40 and 60.
Vector2 RectTransform::GetOffsetMin() const { return GetAnchoredPosition() - Vector2::Scale(_sizeDelta, _pivot); }
Vector2 RectTransform::GetOffsetMax() const {
  return GetAnchoredPosition() + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}

// Moves the lower-left corner and leaves the upper-right one in place. From position 10, size 100
// and pivot 0.5, raising the minimum from -40 to -20 gives size 80 and position 20, and the
// maximum is still 20 + 40 = 60.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 offset = v - GetOffsetMin();
  Vector2 size = _sizeDelta - offset;
  Vector2 position = GetAnchoredPosition() + Vector2::Scale(offset, Vector2::One() - _pivot);
  _sizeDelta = size;
  _anchoredPosition = {position.x, position.y, _anchoredPosition.z};
  MarkLayoutDirty();
}

// The mirror case: the size grows by the offset and the pivot moves by its own share of it, so the
// lower-left corner stays.
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - GetOffsetMax();
  Vector2 size = _sizeDelta + offset;
  Vector2 position = GetAnchoredPosition() + Vector2::Scale(offset, _pivot);
  _sizeDelta = size;
  _anchoredPosition = {position.x, position.y, _anchoredPosition.z};
  MarkLayoutDirty();
}

void RectTransform::SetAnchorsAndOffsets(Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
  _anchorMin = anchorMin;
  _anchorMax = anchorMax;
  // Set before the position, which is worked out from the new size.
  _sizeDelta = offsetMax - offsetMin;
  Vector2 position = offsetMin + Vector2::Scale(_sizeDelta, _pivot);
  _anchoredPosition = {position.x, position.y, _anchoredPosition.z};
  MarkLayoutDirty();
}

// Children are not visited; they compare versions when they are next read.
void RectTransform::MarkLayoutDirty() { _dirty = true; }

// Looks one level up only: an element under a plain object counts as a root.
RectTransform* RectTransform::GetParentRect() const {
  SceneObject* parent = GetSceneObject().GetParent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::Resolve() const {
  const RectTransform* parent = GetParentRect();
  // This call resolves the parent, so its `_rect` can be read directly below.
  std::uint64_t parentVersion = parent ? parent->LayoutVersion() : 0;
  // The pointer is compared too, so moving the element under another parent lays it out again.
  if (!_dirty && parent == _resolvedParent && parentVersion == _parentVersion) return;
  Vector2 size = _sizeDelta;
  Vector2 pivotPosition = GetAnchoredPosition();
  if (parent) {
    Rect p = parent->_rect;
    // Parent from -200 to 200 with anchors 0.25 and 0.75: the reference span is -100 to 100. A
    // size delta of -20 gives width 180, and with pivot 0.5 and position 5 the pivot lands at 5.
    Vector2 refMin = p.Position() + Vector2::Scale(p.Size(), _anchorMin);
    Vector2 refMax = p.Position() + Vector2::Scale(p.Size(), _anchorMax);
    size = refMax - refMin + _sizeDelta;
    pivotPosition = refMin + Vector2::Scale(refMax - refMin, _pivot) + GetAnchoredPosition();
  }
  Rect rect(-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y);
  auto* self = const_cast<RectTransform*>(this);
  Transform& t = self->GetTransform();
  Vector3 local(pivotPosition.x, pivotPosition.y, _anchoredPosition.z);
  // A root's Transform is left alone, since no parent rectangle places it.
  bool moved = parent && t.GetLocalPosition() != local;
  if (moved) t.SetLocalPosition(local);
  // An unchanged result keeps its version, so the children below can skip their work. The test for
  // 0 gives a version to the first resolve even when the rectangle equals the initial one.
  if (rect != _rect || moved || _version == 0) {
    _rect = rect;
    _version = NextVersion();
    UiSystem::Stats().layouts++;
  }
  _dirty = false;
  _resolvedParent = parent;
  _parentVersion = parentVersion;
}

std::uint64_t RectTransform::LayoutVersion() const {
  Resolve();
  return _version;
}

Rect RectTransform::GetRect() const {
  Resolve();
  return _rect;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // Read first, because resolving also writes the Transform that maps the corners.
  Rect r = GetRect();
  const Transform& t = GetTransform();
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::GetScreenRect() const {
  auto c = GetWorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

bool RectTransform::ContainsWorldPoint(Vector2 point) const {
  Rect r = GetRect();
  const Transform& t = GetTransform();
  // Into the element's plane: the ray along the screen's z through the point.
  Vector3 a = t.InverseTransformPoint({point.x, point.y, 0});
  Vector3 b = t.InverseTransformPoint({point.x, point.y, 1});
  Vector3 d = b - a;
  Vector3 p = a;
  // Slides along the ray to local z = 0. With a.z = 2 and d.z = -0.5 the point is a + 4d. A ray
  // parallel to the plane has no such crossing and keeps its first point.
  if (d.z != 0.0f) p = a - d * (a.z / d.z);
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

Vector3 RectTransform::GetLocalPosition() const {
  Resolve();
  return GetTransform().GetLocalPosition();
}

void RectTransform::SetLocalPosition(Vector3 p) {
  // Resolves first, so the difference below is taken from the current layout.
  Vector3 current = GetLocalPosition();
  if (!GetParentRect()) {
    GetTransform().SetLocalPosition(p);
    return;
  }
  // Shifts by the difference: a pivot at 30 with anchored x 10, sent to 50, gets anchored x 30. z
  // needs no difference, as the layout copies it unchanged.
  SetAnchoredPosition3D({_anchoredPosition.x + p.x - current.x, _anchoredPosition.y + p.y - current.y, p.z});
}

void RectTransform::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_anchorMin", _anchorMin);
  v("_anchorMax", _anchorMax);
  v("_pivot", _pivot);
  v("_anchoredPosition", _anchoredPosition);
  v("_sizeDelta", _sizeDelta);
  // Reading fills the fields without the setters, so the flag is set here.
  if (v.IsReading()) _dirty = true;
}

}  // namespace engine
