/*
 * Places and sizes UI rectangles through their anchors, pivot and offsets. Size queries read the
 * resulting rectangle, not the size delta, because stretched anchors also contribute to the size.
 * SetSize and the four corner setters build on these queries and take the pivot into account. The
 * presets and resets write fixed values instead.
 */
#include "framework/extension/RectTransformExtension.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace framework {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

void RectTransformExtension::FullScreen(RectTransform& t, bool resetScaleToOne) {
  if (resetScaleToOne) t.GetTransform().SetLocalScale(Vector3::One());
  t.SetAnchorMin({0, 0});
  t.SetAnchorMax({1, 1});
  t.SetPivot({0.5f, 0.5f});
  // The anchors span the whole parent, so a size delta of zero makes the rectangle exactly as
  // large as the parent.
  t.SetSizeDelta({0, 0});
  t.SetAnchoredPosition3D({0, 0, 0});
  t.SetLocalPosition({0, 0, 0});
}

// The anchors coincide, so the zero size delta leaves the rectangle without extent until a size is
// set. Unlike FullScreen, this does not write the position.
void RectTransformExtension::Center(RectTransform& t, bool resetScaleToOne) {
  if (resetScaleToOne) t.GetTransform().SetLocalScale(Vector3::One());
  t.SetAnchorMin({0.5f, 0.5f});
  t.SetAnchorMax({0.5f, 0.5f});
  t.SetPivot({0.5f, 0.5f});
  t.SetSizeDelta({0, 0});
}

void RectTransformExtension::AnchorToCorners(RectTransform& t) {
  RectTransform* parent = t.GetParentRect();
  if (!parent) return;
  Vector2 p = parent->GetSize();
  // The offsets are divided by the parent's size below, so a parent with a zero side leaves
  // everything unchanged.
  if (p.x == 0 || p.y == 0) return;
  Vector2 offsetMin = t.GetOffsetMin(), offsetMax = t.GetOffsetMax();
  // Turns each offset into a fraction of the parent: 20 units in a parent 200 wide move the anchor
  // by 0.1. Clearing the offsets afterwards keeps the edges in place, and they then scale with the
  // parent.
  t.SetAnchorMin(t.GetAnchorMin() + Vector2{offsetMin.x / p.x, offsetMin.y / p.y});
  t.SetAnchorMax(t.GetAnchorMax() + Vector2{offsetMax.x / p.x, offsetMax.y / p.y});
  t.SetOffsetMax({0, 0});
  t.SetOffsetMin({0, 0});
}

// One point serves as pivot and both anchors: {0, 1} ties the top-left corner to the parent's
// top-left corner.
void RectTransformExtension::SetPivotAndAnchors(RectTransform& t, Vector2 pivot) {
  t.SetPivot(pivot);
  t.SetAnchorMin(pivot);
  t.SetAnchorMax(pivot);
}

Vector2 RectTransformExtension::GetSize(const RectTransform& t) { return t.GetRect().Size(); }
float RectTransformExtension::GetWidth(const RectTransform& t) { return t.GetRect().width; }
float RectTransformExtension::GetHeight(const RectTransform& t) { return t.GetRect().height; }

void RectTransformExtension::SetSize(RectTransform& t, Vector2 size) {
  // The growth is shared out by the pivot, which stays in place. From width 100 to 140 with pivot
  // x 0.25, the left edge moves out by 10 and the right by 30.
  Vector2 d = size - GetSize(t);
  Vector2 pivot = t.GetPivot();
  Vector2 offsetMin = t.GetOffsetMin() - Vector2::Scale(d, pivot);
  Vector2 offsetMax = t.GetOffsetMax() + Vector2::Scale(d, Vector2::One() - pivot);
  t.SetOffsetMin(offsetMin);
  t.SetOffsetMax(offsetMax);
}
void RectTransformExtension::SetWidth(RectTransform& t, float width) { SetSize(t, {width, GetHeight(t)}); }
void RectTransformExtension::SetHeight(RectTransform& t, float height) { SetSize(t, {GetWidth(t), height}); }

// The local position belongs to the pivot, so the corner is converted: with width 100 and pivot x
// 0.5, a corner at 0 needs local x 50. The z stays.
void RectTransformExtension::SetBottomLeftPosition(RectTransform& t, Vector2 p) {
  Vector2 pivot = t.GetPivot(), s = GetSize(t);
  t.SetLocalPosition({p.x + pivot.x * s.x, p.y + pivot.y * s.y, t.GetLocalPosition().z});
}
// Here y grows upwards, so the pivot lies below the top edge: by 75 for height 100 and pivot y
// 0.25.
void RectTransformExtension::SetTopLeftPosition(RectTransform& t, Vector2 p) {
  Vector2 pivot = t.GetPivot(), s = GetSize(t);
  t.SetLocalPosition({p.x + pivot.x * s.x, p.y - (1 - pivot.y) * s.y, t.GetLocalPosition().z});
}
void RectTransformExtension::SetBottomRightPosition(RectTransform& t, Vector2 p) {
  Vector2 pivot = t.GetPivot(), s = GetSize(t);
  t.SetLocalPosition({p.x - (1 - pivot.x) * s.x, p.y + pivot.y * s.y, t.GetLocalPosition().z});
}
void RectTransformExtension::SetRightTopPosition(RectTransform& t, Vector2 p) {
  Vector2 pivot = t.GetPivot(), s = GetSize(t);
  t.SetLocalPosition({p.x - (1 - pivot.x) * s.x, p.y - (1 - pivot.y) * s.y, t.GetLocalPosition().z});
}

// Anchors and pivot go before size delta and position, which are measured against them. Rotation
// and parent are not copied, so stretched anchors under a parent of another size give another
// size.
void RectTransformExtension::Copy(RectTransform& target, const RectTransform& from) {
  target.GetTransform().SetLocalScale(from.GetTransform().GetLocalScale());
  target.SetAnchorMin(from.GetAnchorMin());
  target.SetAnchorMax(from.GetAnchorMax());
  target.SetPivot(from.GetPivot());
  target.SetSizeDelta(from.GetSizeDelta());
  target.SetAnchoredPosition3D(from.GetAnchoredPosition3D());
}

void RectTransformExtension::ResetAnchoredPosition3D(RectTransform& t) { t.SetAnchoredPosition3D({0, 0, 0}); }
void RectTransformExtension::ResetLocalPosition(RectTransform& t) { t.SetLocalPosition({0, 0, 0}); }
void RectTransformExtension::ResetLocalScaleToOne(RectTransform& t) { t.GetTransform().SetLocalScale(Vector3::One()); }
void RectTransformExtension::AnchorMinToZero(RectTransform& t) { t.SetAnchorMin({0, 0}); }
void RectTransformExtension::AnchorMinToCenter(RectTransform& t) { t.SetAnchorMin({0.5f, 0.5f}); }
void RectTransformExtension::AnchorMaxToOne(RectTransform& t) { t.SetAnchorMax({1, 1}); }
void RectTransformExtension::AnchorMaxToCenter(RectTransform& t) { t.SetAnchorMax({0.5f, 0.5f}); }
void RectTransformExtension::CenterPivot(RectTransform& t) { t.SetPivot({0.5f, 0.5f}); }
// Leaves just the span of the anchors: no extent when they coincide.
void RectTransformExtension::SizeDeltaToZero(RectTransform& t) { t.SetSizeDelta({0, 0}); }

}  // namespace framework
