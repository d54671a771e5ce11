#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/userdata/IUserData.h"
#include "framework/userdata/UserDataValue.h"

namespace framework {

// The ads-off flag.
class AdvertiseUserData final : public IUserData {
  HN_TYPE(AdvertiseUserData, IUserData)

  static constexpr const char* IS_REMOVE_ADS_KEY = "AdvertiseUserData.IS_REMOVE_ADS_KEY";

  engine::Event<bool> OnRemoveAdsChanged;

  // Ads off: while set, neither the banner nor interstitials show; rewarded videos are not affected.
  bool IsRemoveAds() const { return _isRemoveAds.Get(); }
  void SetRemoveAds(bool value) { _isRemoveAds.Set(value, _isMain, OnRemoveAdsChanged); }

  void SetMain(bool isMain) override { _isMain = isMain; }
  void Save() override;
  void Load() override;
  void CopyFrom(const IUserData* other) override;
  void WritePayload(nlohmann::ordered_json& element) const override;
  void ReadPayload(const nlohmann::ordered_json& element) override;

 private:
  UserDataValue<bool> _isRemoveAds{IS_REMOVE_ADS_KEY, false};
  bool _isMain = false;
};

}  // namespace framework
