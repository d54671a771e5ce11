/*
 * Turns a button click into an open leaderboard: either at once, or through `_pending`, a manual
 * sign-in and the manager's OnInitialized event.
 */
#include "framework/social/SocialRankButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "framework/social/SocialManager.h"

namespace framework {

void SocialRankButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void SocialRankButton::OnEnable() {
  if (engine::Button* button = _button.Get()) _clicked = button->OnClick().Subscribe(this, &SocialRankButton::OnClick);
  _initialized = SocialManager::OnInitialized.Subscribe(this, &SocialRankButton::HandleInitialized);
}

void SocialRankButton::OnDisable() {
  // Dropped with the subscriptions, or a sign-in after a later enable would open the screen for an
  // old click.
  _pending = false;
  _clicked.Reset();
  _initialized.Reset();
}

void SocialRankButton::OnClick() {
  SocialManager* manager = SocialManager::Instance();
  if (!manager || manager->ShowLeaderboardUI()) return;
  _pending = true;
  manager->ForceInit();
}

void SocialRankButton::HandleInitialized() {
  // OnInitialized also follows sign-ins this button never asked for, such as the quiet one at
  // start.
  if (!_pending) return;
  _pending = false;
  if (SocialManager* manager = SocialManager::Instance()) manager->ShowLeaderboardUI();
}

void SocialRankButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_button", _button);
}

}  // namespace framework
