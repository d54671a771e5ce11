/*
 * Moves an element by the pointer's delta between pointer down and pointer up. OnDrag works in
 * world positions: it adds the delta on the allowed axes, clamps the result to the limiting
 * rectangle if there is one, and writes it back with z unchanged. The position stored on creation
 * serves ResetAll.
 */
#include "framework/canvas/UIDraggable.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "framework/canvas/HelperCanvas.h"

namespace framework {

void UIDraggable::OnCreate() {
  _rectTransform = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
  _initPosition = HelperCanvas::GetWorldPosition(GetTransform());
}

void UIDraggable::OnPointerDown(engine::PointerEventData&) { _dragging = true; }
void UIDraggable::OnPointerUp(engine::PointerEventData&) { _dragging = false; }

void UIDraggable::OnDrag(engine::PointerEventData& data) {
  // ResetAll clears `_dragging`, so the rest of a gesture under way is ignored until the next
  // pointer down.
  if (!_dragging || (!_allowDragX && !_allowDragY)) return;
  engine::Vector3 p = HelperCanvas::GetWorldPosition(GetTransform());
  float x = p.x + (_allowDragX ? data.delta.x : 0.0f);
  float y = p.y + (_allowDragY ? data.delta.y : 0.0f);
  engine::RectTransform* self = _rectTransform.Get();
  engine::RectTransform* limit = _limitRectTransform.Get();
  if (self && limit) {
    const engine::Vector2 size = self->GetSize(), pivot = self->GetPivot();
    const engine::Vector3 scale = GetTransform().GetLossyScale();
    const engine::Vector2 frame = limit->GetSize(), framePivot = limit->GetPivot();
    const engine::Vector3 frameScale = limit->GetTransform().GetLossyScale();
    const engine::Vector3 l = HelperCanvas::GetWorldPosition(limit->GetTransform());
    // The bounds are for the pivot, not the edges, so each side is moved in by the part of the
    // element lying on that side of its pivot. With scale 1 and pivots 0.5, a frame 1000 wide at x
    // 500 and an element 200 wide give 500 - 500 + 100 = 100 and 500 + 500 - 100 = 900.
    const float minX = l.x - frame.x * frameScale.x * framePivot.x + size.x * scale.x * pivot.x;
    const float maxX = l.x + frame.x * frameScale.x * (1 - framePivot.x) - size.x * scale.x * (1 - pivot.x);
    const float minY = l.y - frame.y * frameScale.y * framePivot.y + size.y * scale.y * pivot.y;
    const float maxY = l.y + frame.y * frameScale.y * (1 - framePivot.y) - size.y * scale.y * (1 - pivot.y);
    if (x < minX)
      x = minX;
    else if (x > maxX)
      x = maxX;
    if (y < minY)
      y = minY;
    else if (y > maxY)
      y = maxY;
  }
  HelperCanvas::SetWorldPosition(GetTransform(), {x, y, p.z});
}

void UIDraggable::ResetAll() {
  HelperCanvas::SetWorldPosition(GetTransform(), _initPosition);
  _dragging = false;
}

void UIDraggable::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_limitRectTransform", _limitRectTransform);
  v("_allowDragX", _allowDragX);
  v("_allowDragY", _allowDragY);
}

}  // namespace framework
