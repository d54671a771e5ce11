/*
 * Passes saving, loading and payload work on to the single stored flag.
 */
#include "framework/vibrate/VibrateUserData.h"

namespace framework {

void VibrateUserData::Save() {
  _isOn.Save(_isMain);
}

void VibrateUserData::Load() {
  _isOn.Load();
}

void VibrateUserData::CopyFrom(const IUserData* other) {
  const auto* o = dynamic_cast<const VibrateUserData*>(other);
  // Null or another module type leaves the setting as it is.
  if (!o) return;
  SetOn(o->_isOn.Get());
}

void VibrateUserData::WritePayload(nlohmann::ordered_json& e) const {
  _isOn.WritePayload(e, "IsOn");
}

void VibrateUserData::ReadPayload(const nlohmann::ordered_json& e) {
  _isOn.ReadPayload(e, "IsOn");
}

}  // namespace framework
