/*
 * Asks the level manager to pause when the button on the same object is clicked. The subscription
 * lasts from enable to disable, and without a button nothing is subscribed.
 */
#include "framework/level/LevelPauseButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "framework/level/LevelManager.h"

namespace framework {

void LevelPauseButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void LevelPauseButton::OnEnable() {
  if (engine::Button* button = _button.Get()) _clicked = button->OnClick().Subscribe(this, &LevelPauseButton::OnTap);
}

void LevelPauseButton::OnDisable() { _clicked.Reset(); }

void LevelPauseButton::OnTap() { LevelManager::Instance()->Pause(true); }

void LevelPauseButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_button", _button);
}

}  // namespace framework
