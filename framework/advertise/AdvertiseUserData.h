#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/userdata/UserDataModule.h"
#include "framework/userdata/UserDataValue.h"

namespace framework {

// The ads-off flag.
class AdvertiseUserData final : public UserDataModule<AdvertiseUserData> {
  HN_TYPE(AdvertiseUserData, IUserData)

  static constexpr const char* IS_REMOVE_ADS_KEY = "AdvertiseUserData.IS_REMOVE_ADS_KEY";

  engine::Event<bool> OnRemoveAdsChanged;

  // Ads off: while set, neither the banner nor interstitials show; rewarded videos are not affected.
  bool IsRemoveAds() const { return _isRemoveAds.Get(); }
  void SetRemoveAds(bool value) { _isRemoveAds.Set(value, _isMain, OnRemoveAdsChanged); }

 private:
  friend class UserDataModule<AdvertiseUserData>;
  // The persisted values, in payload order: field, payload member, change event.
  template <typename Visit>
  static void Values(Visit&& v) {
    v(&AdvertiseUserData::_isRemoveAds, "IsRemoveAds", &AdvertiseUserData::OnRemoveAdsChanged);
  }

  UserDataValue<bool> _isRemoveAds{IS_REMOVE_ADS_KEY, false};
};

}  // namespace framework
