#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between a minimum and a maximum (whole numbers if asked), shown by a fill rectangle
// stretched up to it and a handle placed at it, set by touching or dragging along the slider
// (no drag threshold: it follows the finger at once).
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
  HN_TYPE(Slider, Selectable)

  enum class EDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float GetMinValue() const { return _minValue; }
  void SetMinValue(float v);
  float GetMaxValue() const { return _maxValue; }
  void SetMaxValue(float v);
  bool GetWholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool on);
  float GetValue() const { return _value; }
  // Clamped (and rounded for whole numbers); raises OnValueChanged when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float GetNormalizedValue() const;
  void SetNormalizedValue(float n);
  EDirection GetDirection() const { return _direction; }
  void SetDirection(EDirection d);
  void SetFillRect(RectTransform* r);
  void SetHandleRect(RectTransform* r);
  Event<float>& OnValueChanged() { return _onValueChanged; }

  void OnPointerDown(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  float Clamped(float v) const;
  void UpdateVisuals();
  void FollowPointer(Vector2 screenPoint);

  Ref<RectTransform> _fillRect;
  Ref<RectTransform> _handleRect;
  EDirection _direction = EDirection::LeftToRight;
  float _minValue = 0.0f;
  float _maxValue = 1.0f;
  bool _wholeNumbers = false;
  float _value = 0.0f;
  Event<float> _onValueChanged;
};

}  // namespace engine
