#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace framework {

// A press-and-hold button: it completes once a finger has stayed down on it for the hold time
// (game time). While held it reports the seconds held each frame and the whole seconds when they
// change; releasing it, wherever the finger is by then, starts over. Any press holds, whether the
// control is interactable or not.
class HoldingButton : public engine::Selectable {
  HN_TYPE(HoldingButton, engine::Selectable)

  engine::Event<float> OnHoldingFloat;
  engine::Event<int> OnHoldingInt;
  engine::Event<> OnCompleted;

  float HoldingTime() const { return _holdingTime; }
  void SetHoldingTime(float seconds) { _holdingTime = seconds; }
  bool IsPressing() const { return _isPressing; }
  bool IsCompleted() const { return _isCompleted; }
  // Back to idle without the release's own handling.
  void ResetAll();

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnUpdate() override;

 private:
  void Clear();
  void Refresh();

  float _holdingTime = 1.0f;
  engine::Ref<engine::Text> _text;
  std::string _format = "{0}";
  engine::Ref<engine::Image> _image;
  bool _isPressing = false;
  float _timeFloat = 0.0f;
  int _timeInt = 0;
  bool _isCompleted = false;
};

}  // namespace framework
