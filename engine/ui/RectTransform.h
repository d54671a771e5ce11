#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector3.h"

namespace engine {

// The layout record of a UI element relative to its parent's rectangle. It is a companion of the
// object's Transform: the layout works out where the element's pivot lies in the parent's space
// and writes that into the Transform's local position, while rotation and scale stay the
// Transform's own (a tween that turns the Transform turns the element).
//
//   anchorMin, anchorMax   fractions of the parent's rectangle the element's corners hang from
//   pivot                  fraction of its own rectangle that sits at the anchored position
//   anchoredPosition3D     the pivot relative to the anchors' reference point (z: the local z)
//   sizeDelta              its size minus the size the anchors span
//   offsetMin, offsetMax   its lower-left and upper-right corners relative to the anchor corners
//
// The rectangle is resolved when read, and only when this element, or its parent's rectangle,
// changed since it was last resolved. The root of a canvas has no parent rectangle: its size is
// its sizeDelta (the canvas sets it from the screen).
class RectTransform : public Component {
  HN_TYPE(RectTransform, Component)

  Vector2 GetAnchorMin() const { return _anchorMin; }
  void SetAnchorMin(Vector2 v);
  Vector2 GetAnchorMax() const { return _anchorMax; }
  void SetAnchorMax(Vector2 v);
  Vector2 GetPivot() const { return _pivot; }
  void SetPivot(Vector2 v);
  Vector2 GetSizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 v);
  Vector2 GetAnchoredPosition() const { return {_anchoredPosition.x, _anchoredPosition.y}; }
  void SetAnchoredPosition(Vector2 v) { SetAnchoredPosition3D({v.x, v.y, _anchoredPosition.z}); }
  Vector3 GetAnchoredPosition3D() const { return _anchoredPosition; }
  void SetAnchoredPosition3D(Vector3 v);
  Vector2 GetOffsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 GetOffsetMax() const;
  void SetOffsetMax(Vector2 v);
  // Stretches over `rect` of the parent: anchors and offsets in one call.
  void SetAnchorsAndOffsets(Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax);

  // The rectangle in its own space: (-pivot * size, size).
  Rect GetRect() const;
  Vector2 GetSize() const { return GetRect().Size(); }
  // The four corners in world space (screen pixels for an overlay canvas): bottom-left, top-left,
  // top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The screen rectangle that holds the four corners.
  Rect GetScreenRect() const;
  // Whether a world point (z ignored) falls inside the rectangle.
  bool ContainsWorldPoint(Vector2 point) const;

  // The Transform's local position, read and written through the layout: writing it moves the
  // anchored position so that the pivot lands there.
  Vector3 GetLocalPosition() const;
  void SetLocalPosition(Vector3 p);

  // The RectTransform of the parent object, if any.
  RectTransform* GetParentRect() const;

  // Bumped whenever the resolved rectangle or pose changes; readers compare it to skip work.
  std::uint64_t LayoutVersion() const;
  // Marks the element for a new layout (its children follow through the versions).
  void MarkLayoutDirty();

  void Fields(FieldVisitor& v) override;

 private:
  void Resolve() const;

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector3 _anchoredPosition;
  Vector2 _sizeDelta{100.0f, 100.0f};

  mutable Rect _rect;
  mutable bool _dirty = true;
  mutable std::uint64_t _version = 0;
  mutable std::uint64_t _parentVersion = 0;
  mutable const RectTransform* _resolvedParent = nullptr;
};

}  // namespace engine
