/*
 * Ties a button and its icon to the stored vibration setting. A tap only writes the setting; the
 * icon is repainted by the change event that the write raises, so a change made elsewhere takes
 * the same path. Both subscriptions last from enable to disable.
 */
#include "framework/vibrate/VibrateButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/userdata/UserDataManager.h"
#include "framework/vibrate/VibrateUserData.h"

namespace framework {

void VibrateButton::OnCreate() {
  UserDataManager* data = UserDataManager::Instance();
  _vibrateUserData = data ? data->GetData<VibrateUserData>() : nullptr;
  _button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
}

void VibrateButton::OnEnable() {
  if (!_vibrateUserData) return;
  // Paints once by hand, because the event reports only changes and those made while disabled were
  // not heard.
  HandleVibrationChanged(_vibrateUserData->IsOn());
  if (engine::Button* button = _button.Get()) _clicked = button->OnClick().Subscribe(this, &VibrateButton::HandleClick);
  _vibrationChanged = _vibrateUserData->OnChanged.Subscribe(this, &VibrateButton::HandleVibrationChanged);
}

void VibrateButton::OnDisable() {
  if (!_vibrateUserData) return;
  _clicked.Reset();
  _vibrationChanged.Reset();
}

// Needs no null check: the click is subscribed only after OnEnable has found the module.
void VibrateButton::HandleClick() { _vibrateUserData->SetOn(!_vibrateUserData->IsOn()); }

void VibrateButton::HandleVibrationChanged(bool isOn) {
  engine::Image* icon = _icon.Get();
  if (!icon) return;
  const engine::AssetRef<engine::Sprite>& sprite = isOn ? _onSprite : _offSprite;
  // A sprite with no path leaves the icon's current one, so the states can differ by tint alone.
  if (!sprite.Path().empty()) icon->SetSprite(sprite);
  icon->SetColor(isOn ? _onColor : _offColor);
}

void VibrateButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_onSprite", _onSprite);
  v("_offSprite", _offSprite);
  v("_onColor", _onColor);
  v("_offColor", _offColor);
  v("_icon", _icon);
}

}  // namespace framework
