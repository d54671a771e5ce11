/*
 * Copies the stored vibration setting to a toggle at each enable, then writes the toggle's changes
 * back until disable.
 */
#include "framework/vibrate/VibrateToggle.h"

#include "engine/ui/Toggle.h"
#include "framework/userdata/UserDataManager.h"
#include "framework/vibrate/VibrateUserData.h"

namespace framework {

void VibrateToggle::OnCreate() {
  UserDataManager* data = UserDataManager::Instance();
  _vibrateUserData = data ? data->GetData<VibrateUserData>() : nullptr;
  _toggle = engine::Ref<engine::Toggle>(GetComponent<engine::Toggle>());
}

void VibrateToggle::OnEnable() {
  engine::Toggle* toggle = _toggle.Get();
  if (!_vibrateUserData || !toggle) return;
  // Done silently and before subscribing, so that showing the stored state is not taken for a
  // change by the player.
  toggle->SetIsOnWithoutNotify(_vibrateUserData->IsOn());
  _valueChanged = toggle->OnValueChanged().Subscribe(this, &VibrateToggle::HandleValueChanged);
}

void VibrateToggle::OnDisable() { _valueChanged.Reset(); }

void VibrateToggle::HandleValueChanged(bool value) { _vibrateUserData->SetOn(value); }

}  // namespace framework
