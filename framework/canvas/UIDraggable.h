#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class RectTransform;
}

namespace framework {

// A UI element the finger drags, on the allowed axes, kept inside `_limitRectTransform` when one
// is set. World units are screen pixels on the screen-space canvases it is used on.
class UIDraggable : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IDragHandler {
  HN_TYPE(UIDraggable, engine::Component)

  // Back where it was created, not dragging.
  void ResetAll();
  bool IsDragging() const { return _dragging; }

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;

 private:
  engine::Ref<engine::RectTransform> _limitRectTransform;
  bool _allowDragX = true;
  bool _allowDragY = true;
  engine::Ref<engine::RectTransform> _rectTransform;
  engine::Vector3 _initPosition;
  bool _dragging = false;
};

}  // namespace framework
