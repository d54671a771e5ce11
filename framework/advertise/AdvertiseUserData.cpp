#include "framework/advertise/AdvertiseUserData.h"

#include "framework/prefs/EncryptedPrefs.h"
#include "framework/userdata/Payload.h"

namespace framework {

void AdvertiseUserData::SetRemoveAds(bool value) {
  if (value == _isRemoveAds) return;
  _isRemoveAds = value;
  if (_isMain) EncryptedPrefs::SetBool(IS_REMOVE_ADS_KEY, value);
  OnRemoveAdsChanged.Raise(value);
}

void AdvertiseUserData::Save() {
  if (!_isMain) return;
  EncryptedPrefs::SetBool(IS_REMOVE_ADS_KEY, _isRemoveAds);
}

void AdvertiseUserData::Load() {
  _isRemoveAds = EncryptedPrefs::GetBool(IS_REMOVE_ADS_KEY, false);
}

void AdvertiseUserData::CopyFrom(const IUserData* other) {
  const auto* o = dynamic_cast<const AdvertiseUserData*>(other);
  if (!o) return;
  SetRemoveAds(o->_isRemoveAds);
}

void AdvertiseUserData::WritePayload(nlohmann::ordered_json& e) const {
  e["IsRemoveAds"] = _isRemoveAds;
}

void AdvertiseUserData::ReadPayload(const nlohmann::ordered_json& e) {
  Payload::Read(e, "IsRemoveAds", _isRemoveAds);
}

}  // namespace framework
