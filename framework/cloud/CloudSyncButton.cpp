#include "framework/cloud/CloudSyncButton.h"

#include "engine/core/Reflection.h"
#include "engine/gamesservices/GamesServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/cloud/CloudSyncManager.h"

namespace framework {

void CloudSyncButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void CloudSyncButton::OnEnable() {
  if (engine::Button* button = _button.Get()) _clicked = button->OnClick().Subscribe(this, &CloudSyncButton::OnClick);
  Refresh();
}

void CloudSyncButton::OnDisable() { _clicked.Reset(); }

void CloudSyncButton::OnUpdate() { Refresh(); }

void CloudSyncButton::Refresh() {
  CloudSyncManager* sync = CloudSyncManager::Instance();
  _isOn = engine::GamesServices::Client().IsAuthenticated() && sync && !sync->IsSyncing();
  if (engine::Image* icon = _icon.Get()) {
    // SetSprite and SetColor rebuild only on a change, so setting them every frame costs nothing.
    icon->SetSprite(_isOn ? _onSprite : _offSprite);
    icon->SetColor(_isOn ? _onColor : _offColor);
  }
}

void CloudSyncButton::OnClick() {
  // The state of this very moment, not of the last frame: a sync may have started since.
  Refresh();
  if (!_isOn) return;
  if (CloudSyncManager* sync = CloudSyncManager::Instance()) sync->ManualSync();
  Refresh();
}

void CloudSyncButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_onSprite", _onSprite);
  v("_offSprite", _offSprite);
  v("_onColor", _onColor);
  v("_offColor", _offColor);
  v("_icon", _icon);
  v("_button", _button);
}

}  // namespace framework
