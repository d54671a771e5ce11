/*
 * Loads a setting into the toggle on enable and passes later changes of the toggle to Write; it
 * does not subscribe to the setting itself.
 */
#include "framework/audio/AudioSettingToggle.h"

#include "engine/ui/Toggle.h"
#include "framework/audio/AudioUserData.h"
#include "framework/userdata/UserDataManager.h"

namespace framework {

void AudioSettingToggle::OnCreate() {
  UserDataManager* data = UserDataManager::Instance();
  _audioUserData = data ? data->GetData<AudioUserData>() : nullptr;
  _toggle = engine::Ref<engine::Toggle>(GetComponent<engine::Toggle>());
}

void AudioSettingToggle::OnEnable() {
  engine::Toggle* toggle = _toggle.Get();
  if (!_audioUserData || !toggle) return;
  toggle->SetIsOnWithoutNotify(Shown());
  AlignOnEnable();
  // Subscribed last, once the toggle has taken the setting, so only later changes are written.
  _valueChanged = toggle->OnValueChanged().Subscribe(this, &AudioSettingToggle::HandleValueChanged);
}

void AudioSettingToggle::OnDisable() { _valueChanged.Reset(); }

}  // namespace framework
