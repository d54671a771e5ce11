/*
 * Turns a click on the object's own button into a call that ends the level's pause. The button is
 * looked up at creation, and the click subscription is held only while the component is enabled.
 */
#include "framework/level/LevelResumeButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "framework/level/LevelManager.h"

namespace framework {

void LevelResumeButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void LevelResumeButton::OnEnable() {
  // Without a button nothing is subscribed.
  if (engine::Button* button = _button.Get()) _clicked = button->OnClick().Subscribe(this, &LevelResumeButton::OnTap);
}

void LevelResumeButton::OnDisable() { _clicked.Reset(); }

void LevelResumeButton::OnTap() { LevelManager::Instance()->Pause(false); }

void LevelResumeButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_button", _button);
}

}  // namespace framework
