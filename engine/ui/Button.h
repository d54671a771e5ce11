#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A control that raises OnClick when tapped while interactable.
class Button : public Selectable, public IPointerClickHandler {
  HN_TYPE(Button, Selectable)

  Event<>& OnClick() { return _onClick; }
  void OnPointerClick(PointerEventData& data) override;

 private:
  Event<> _onClick;
};

}  // namespace engine
