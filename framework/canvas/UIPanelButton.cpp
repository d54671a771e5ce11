/*
 * Sets a panel active or inactive on each click of the button on its own element, listening only
 * while enabled.
 */
#include "framework/canvas/UIPanelButton.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace framework {

void UIPanelButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void UIPanelButton::OnEnable() {
  if (engine::Button* button = _button.Get()) _clicked = button->OnClick().Subscribe(this, &UIPanelButton::HandleClick);
}

void UIPanelButton::OnDisable() { _clicked.Reset(); }

void UIPanelButton::HandleClick() {
  // `_show` is a fixed target, not a flip, so a second click asks for the same state again.
  if (engine::SceneObject* panel = _panel.Get()) panel->SetActive(_show);
}

void UIPanelButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_panel", _panel);
  v("_show", _show);
}

}  // namespace framework
