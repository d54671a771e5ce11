#include "framework/vibrate/VibrateUserData.h"

#include "framework/prefs/EncryptedPrefs.h"
#include "framework/userdata/Payload.h"

namespace framework {

void VibrateUserData::SetOn(bool value) {
  if (value == _isOn) return;
  _isOn = value;
  if (_isMain) EncryptedPrefs::SetBool(IS_ON_KEY, value);
  OnChanged.Raise(value);
}

void VibrateUserData::Save() {
  if (!_isMain) return;
  EncryptedPrefs::SetBool(IS_ON_KEY, _isOn);
}

void VibrateUserData::Load() {
  _isOn = EncryptedPrefs::GetBool(IS_ON_KEY, true);
}

void VibrateUserData::CopyFrom(const IUserData* other) {
  const auto* o = dynamic_cast<const VibrateUserData*>(other);
  if (!o) return;
  SetOn(o->_isOn);
}

void VibrateUserData::WritePayload(nlohmann::ordered_json& e) const {
  e["IsOn"] = _isOn;
}

void VibrateUserData::ReadPayload(const nlohmann::ordered_json& e) {
  Payload::Read(e, "IsOn", _isOn);
}

}  // namespace framework
