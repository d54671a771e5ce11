#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Rect.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class RectTransform;

// Moves its content inside its viewport by dragging. Elastic movement lets the content go past
// its edges while dragged (less the further it goes) and springs it back within `_elasticity`
// seconds or so; Clamped stops it at the edges; Unrestricted lets it go anywhere. With inertia
// the content keeps moving after the finger lifts, slowing by `_decelerationRate` per second.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  HN_TYPE(ScrollRect, Component)

  enum class EMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  RectTransform* GetContent() const;
  void SetContent(RectTransform* r);
  // The viewport; the scroll rect's own rectangle when none is set.
  RectTransform* GetViewport() const;
  void SetViewport(RectTransform* r);
  bool GetHorizontal() const { return _horizontal; }
  void SetHorizontal(bool on) { _horizontal = on; }
  bool GetVertical() const { return _vertical; }
  void SetVertical(bool on) { _vertical = on; }
  EMovementType GetMovementType() const { return _movementType; }
  void SetMovementType(EMovementType m) { _movementType = m; }
  float GetElasticity() const { return _elasticity; }
  void SetElasticity(float e) { _elasticity = e; }
  bool GetInertia() const { return _inertia; }
  void SetInertia(bool on) { _inertia = on; }
  float GetDecelerationRate() const { return _decelerationRate; }
  void SetDecelerationRate(float r) { _decelerationRate = r; }
  Vector2 GetVelocity() const { return _velocity; }
  void SetVelocity(Vector2 v) { _velocity = v; }
  bool IsDragging() const { return _dragging; }
  // 0 at the left/bottom end, 1 at the right/top end.
  Vector2 GetNormalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  Event<Vector2>& OnValueChanged() { return _onValueChanged; }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

  void Fields(FieldVisitor& v) override;

 protected:
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  // The content's and the viewport's rectangles in the viewport's space.
  Rect ContentBounds() const;
  Rect ViewBounds() const;
  // How far the content must move to be back inside its limits, given an extra move `delta`.
  Vector2 Offset(Vector2 delta) const;
  Vector2 LocalPoint(Vector2 screenPoint) const;
  void SetContentPosition(Vector2 p);

  Ref<RectTransform> _content;
  Ref<RectTransform> _viewport;
  bool _horizontal = true;
  bool _vertical = true;
  EMovementType _movementType = EMovementType::Elastic;
  float _elasticity = 0.1f;
  bool _inertia = true;
  float _decelerationRate = 0.135f;

  bool _dragging = false;
  Vector2 _pointerStart;
  Vector2 _contentStart;
  Vector2 _previousPosition;
  Vector2 _velocity;
  Event<Vector2> _onValueChanged;
};

}  // namespace engine
