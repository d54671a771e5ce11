/*
 * Sends the level flow to the home screen when the button on the same object is clicked. Enabling
 * subscribes to the click and opens the button, at once or through a routine after _delay;
 * disabling closes it again.
 */
#include "framework/level/LevelHomeButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "framework/level/LevelManager.h"

namespace framework {

void LevelHomeButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void LevelHomeButton::OnEnable() {
  engine::Button* button = _button.Get();
  if (!button) return;
  _clicked = button->OnClick().Subscribe(this, &LevelHomeButton::OnTap);
  // Hasty taps right after the screen appears are ignored.
  if (_delay > 0.0f) {
    button->SetInteractable(false);
    StartRoutine(EnableAfterDelay());
  } else {
    button->SetInteractable(true);
  }
}

void LevelHomeButton::OnDisable() {
  // Stopping the routine keeps a delay that is still running from opening the button after it has
  // been closed here.
  StopAllRoutines();
  if (engine::Button* button = _button.Get()) button->SetInteractable(false);
  _clicked.Reset();
}

engine::Routine LevelHomeButton::EnableAfterDelay() {
  co_await engine::WaitForSeconds{_delay};
  if (engine::Button* button = _button.Get()) button->SetInteractable(true);
}

void LevelHomeButton::OnTap() { LevelManager::Instance()->Home(); }

void LevelHomeButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_delay", _delay);
  v("_button", _button);
}

}  // namespace framework
