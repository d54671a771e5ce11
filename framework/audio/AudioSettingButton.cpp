/*
 * Holds the flow shared by the setting buttons: enabling draws the current value, then subscribes
 * to the click and to the setting. A tap only calls Flip; the redraw comes back through the
 * setting's change event into HandleChanged.
 */
#include "framework/audio/AudioSettingButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/audio/AudioUserData.h"
#include "framework/userdata/UserDataManager.h"

namespace framework {

void AudioSettingButton::OnCreate() {
  UserDataManager* data = UserDataManager::Instance();
  _audioUserData = data ? data->GetData<AudioUserData>() : nullptr;
  _button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
}

void AudioSettingButton::OnEnable() {
  // The derived Shown, Flip and Listen use this pointer unchecked, so nothing below may run
  // without it.
  if (!_audioUserData) return;
  HandleChanged(Shown());
  AlignOnEnable();
  if (engine::Button* button = _button.Get())
    _clicked = button->OnClick().Subscribe(this, &AudioSettingButton::HandleClick);
  _settingChanged = Listen();
}

void AudioSettingButton::OnDisable() {
  if (!_audioUserData) return;
  _clicked.Reset();
  _settingChanged.Reset();
}

void AudioSettingButton::HandleChanged(bool isOn) {
  engine::Image* icon = _icon.Get();
  if (!icon) return;
  const engine::AssetRef<engine::Sprite>& sprite = isOn ? _onSprite : _offSprite;
  // With an empty sprite path the icon keeps its current sprite, and only the tint tells on from
  // off.
  if (!sprite.Path().empty()) icon->SetSprite(sprite);
  icon->SetColor(isOn ? _onColor : _offColor);
}

void AudioSettingButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_onSprite", _onSprite);
  v("_offSprite", _offSprite);
  v("_onColor", _onColor);
  v("_offColor", _offColor);
  v("_icon", _icon);
}

}  // namespace framework
