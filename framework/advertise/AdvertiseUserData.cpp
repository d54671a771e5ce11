/*
 * Stores the ads-off flag and moves it between storage, JSON payloads and other instances, leaving
 * the actual work to UserDataValue.
 */
#include "framework/advertise/AdvertiseUserData.h"

namespace framework {

void AdvertiseUserData::Save() {
  _isRemoveAds.Save(_isMain);
}

void AdvertiseUserData::Load() {
  _isRemoveAds.Load();
}

void AdvertiseUserData::CopyFrom(const IUserData* other) {
  // Null or another kind of user data leaves the flag unchanged. The copy goes through the setter,
  // which is also given the change event.
  const auto* o = dynamic_cast<const AdvertiseUserData*>(other);
  if (!o) return;
  SetRemoveAds(o->_isRemoveAds.Get());
}

void AdvertiseUserData::WritePayload(nlohmann::ordered_json& e) const {
  _isRemoveAds.WritePayload(e, "IsRemoveAds");
}

void AdvertiseUserData::ReadPayload(const nlohmann::ordered_json& e) {
  _isRemoveAds.ReadPayload(e, "IsRemoveAds");
}

}  // namespace framework
