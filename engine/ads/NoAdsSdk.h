#pragma once
#include "engine/ads/IAdsSdk.h"

namespace engine {

// The back end of a build without an ad network: every load fails and nothing ever shows. Answers
// come at once. Its consent step is NoAdsConsent, which never allows ad requests.
class NoAdsSdk final : public IAdsSdk {
 public:
  static constexpr int NO_NETWORK_ERROR = 1;

  void SetEventsOnMainThread(bool) override {}
  void SetTestDeviceIds(const std::vector<std::string>&) override {}
  void Initialize(std::function<void()> done) override;

  AdHandle CreateBanner(const std::string& adUnitId, AdSize size, EBannerPosition position,
                        std::function<void()> onLoaded, std::function<void(const AdError&)> onLoadFailed) override;
  void LoadBanner(AdHandle) override {}
  void ShowBanner(AdHandle) override {}
  void HideBanner(AdHandle) override {}
  float GetBannerHeightInPixels(AdHandle) const override { return 0.0f; }

  void LoadInterstitial(const std::string& adUnitId, LoadCallback done) override;
  void LoadRewarded(const std::string& adUnitId, LoadCallback done) override;
  bool CanShowAd(AdHandle) const override { return false; }
  void ShowInterstitial(AdHandle ad, FullScreenAdCallbacks ends) override;
  void ShowRewarded(AdHandle ad, std::function<void(const AdReward&)> onEarned, FullScreenAdCallbacks ends) override;
  void DestroyAd(AdHandle) override {}

  static AdError NoNetwork();
};

}  // namespace engine
