#pragma once
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class RectTransform;
}

namespace framework {

// Helpers for UI rectangles. FullScreen stretches an element over its parent exactly (pools and
// popups under a canvas use it).
class RectTransformExtension {
 public:
  static void FullScreen(engine::RectTransform& t, bool resetScaleToOne);
  static void Center(engine::RectTransform& t, bool resetScaleToOne);
  // Moves the anchors to the element's corners without moving it; nothing without a parent rectangle.
  static void AnchorToCorners(engine::RectTransform& t);
  static void SetPivotAndAnchors(engine::RectTransform& t, engine::Vector2 pivot);
  static engine::Vector2 GetSize(const engine::RectTransform& t);
  static float GetWidth(const engine::RectTransform& t);
  static float GetHeight(const engine::RectTransform& t);
  // Grows or shrinks about the pivot, which stays where it is.
  static void SetSize(engine::RectTransform& t, engine::Vector2 size);
  static void SetWidth(engine::RectTransform& t, float width);
  static void SetHeight(engine::RectTransform& t, float height);
  static void SetBottomLeftPosition(engine::RectTransform& t, engine::Vector2 p);
  static void SetTopLeftPosition(engine::RectTransform& t, engine::Vector2 p);
  static void SetBottomRightPosition(engine::RectTransform& t, engine::Vector2 p);
  static void SetRightTopPosition(engine::RectTransform& t, engine::Vector2 p);
  // Local scale, anchors, pivot, size delta and anchored position, in that order.
  static void Copy(engine::RectTransform& target, const engine::RectTransform& from);
  static void ResetAnchoredPosition3D(engine::RectTransform& t);
  static void ResetLocalPosition(engine::RectTransform& t);
  static void ResetLocalScaleToOne(engine::RectTransform& t);
  static void AnchorMinToZero(engine::RectTransform& t);
  static void AnchorMinToCenter(engine::RectTransform& t);
  static void AnchorMaxToOne(engine::RectTransform& t);
  static void AnchorMaxToCenter(engine::RectTransform& t);
  static void CenterPivot(engine::RectTransform& t);
  static void SizeDeltaToZero(engine::RectTransform& t);
};

}  // namespace framework
