/*
 * Turns a click on the button of the same object into the start of a level. Enabling subscribes to
 * the click and either opens the button at once or leaves that to a routine that waits out _delay;
 * disabling undoes both.
 */
#include "framework/level/LevelBeginButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "framework/level/LevelManager.h"

namespace framework {

void LevelBeginButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void LevelBeginButton::OnEnable() {
  engine::Button* button = _button.Get();
  if (!button) return;
  _clicked = button->OnClick().Subscribe(this, &LevelBeginButton::OnTap);
  // Hasty taps right after the screen appears are ignored.
  if (_delay > 0.0f) {
    button->SetInteractable(false);
    StartRoutine(EnableAfterDelay());
  } else {
    button->SetInteractable(true);
  }
}

void LevelBeginButton::OnDisable() {
  // A delay still running must end here, or it would make the button interactable again after the
  // line below has closed it.
  StopAllRoutines();
  if (engine::Button* button = _button.Get()) button->SetInteractable(false);
  _clicked.Reset();
}

engine::Routine LevelBeginButton::EnableAfterDelay() {
  co_await engine::WaitForSeconds{_delay};
  if (engine::Button* button = _button.Get()) button->SetInteractable(true);
}

void LevelBeginButton::OnTap() { LevelManager::Instance()->Begin(false); }

void LevelBeginButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_delay", _delay);
  v("_button", _button);
}

}  // namespace framework
