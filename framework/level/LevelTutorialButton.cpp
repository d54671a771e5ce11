/*
 * Turns a click on the object's own button into the start of the tutorial. The lookup in OnCreate
 * has to come before OnEnable, which subscribes only if a button was found; OnDisable drops the
 * subscription.
 */
#include "framework/level/LevelTutorialButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "framework/level/LevelManager.h"

namespace framework {

void LevelTutorialButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void LevelTutorialButton::OnEnable() {
  if (engine::Button* button = _button.Get()) _clicked = button->OnClick().Subscribe(this, &LevelTutorialButton::OnTap);
}

void LevelTutorialButton::OnDisable() { _clicked.Reset(); }

void LevelTutorialButton::OnTap() { LevelManager::Instance()->Begin(true); }

void LevelTutorialButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_button", _button);
}

}  // namespace framework
