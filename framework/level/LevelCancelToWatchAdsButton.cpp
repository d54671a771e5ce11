/*
 * Lets the player turn down the continue offer once a countdown has passed. Enabling rearms the
 * countdown and closes the button, OnUpdate opens it, and a tap goes to the level manager.
 */
#include "framework/level/LevelCancelToWatchAdsButton.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "framework/level/LevelManager.h"

namespace framework {

void LevelCancelToWatchAdsButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void LevelCancelToWatchAdsButton::OnEnable() {
  _waitTime = _delay;
  if (engine::Button* button = _button.Get()) {
    button->SetInteractable(false);
    _clicked = button->OnClick().Subscribe(this, &LevelCancelToWatchAdsButton::OnTap);
  }
}

void LevelCancelToWatchAdsButton::OnDisable() {
  if (engine::Button* button = _button.Get()) button->SetInteractable(false);
  _clicked.Reset();
}

void LevelCancelToWatchAdsButton::OnUpdate() {
  if (LevelManager::Instance()->GetState() != ELevelState::GameOver0) return;
  // Zero still counts as waiting: with _delay 1.0 and frames of 0.25 s, five updates bring the
  // time to -0.25 and the sixth opens the button.
  if (_waitTime >= 0.0f) {
    _waitTime -= engine::Time::DeltaTime();
  } else if (engine::Button* button = _button.Get()) {
    button->SetInteractable(true);
  }
}

void LevelCancelToWatchAdsButton::OnTap() {
  LevelManager* level = LevelManager::Instance();
  // The button stays interactable after the offer has ended, until it is disabled, so the state is
  // tested again.
  if (level->GetState() == ELevelState::GameOver0) level->CancelToWatchAds();
}

void LevelCancelToWatchAdsButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_delay", _delay);
  v("_button", _button);
}

}  // namespace framework
