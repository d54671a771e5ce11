#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdsTypes.h"

namespace engine {

// The platform's mobile ads service. One back end per file: the no-ads back end (NoAdsSdk), the
// local ad network of the desktop (LocalAdNetwork), the phone's SDK, and the scriptable double of
// the tests. Its consent step is a service of its own (IConsentService), asked first. The
// operations are listed in the order a client uses them: the SDK's start, then banners and
// full-screen ads.
//
// Every callback runs on the main thread between frames once SetEventsOnMainThread(true) was
// asked, and each is called at most once per request. Ads are named by handles; a handle of an ad
// that was destroyed reads as not showable and is ignored by every operation.
class IAdsSdk {
 public:
  // The loaded ad, or none with the error.
  using LoadCallback = std::function<void(AdHandle ad, const std::optional<AdError>& error)>;

  virtual ~IAdsSdk() = default;

  // Start.
  virtual void SetEventsOnMainThread(bool onMainThread) = 0;
  // Devices that receive test ads (the request configuration).
  virtual void SetTestDeviceIds(const std::vector<std::string>& hashedIds) = 0;
  virtual void Initialize(std::function<void()> done) = 0;

  // Banners. A banner loads on request, and each load ends in one of the two callbacks given at
  // creation. Clients say Show or Hide after a load; what a banner does before that is the back
  // end's.
  virtual AdHandle CreateBanner(const std::string& adUnitId, AdSize size, EBannerPosition position,
                                std::function<void()> onLoaded, std::function<void(const AdError&)> onLoadFailed) = 0;
  virtual void LoadBanner(AdHandle banner) = 0;
  virtual void ShowBanner(AdHandle banner) = 0;
  virtual void HideBanner(AdHandle banner) = 0;
  // The banner's height in screen pixels; 0 for none.
  virtual float GetBannerHeightInPixels(AdHandle banner) const = 0;

  // Full-screen ads. A load ends in one call of `done`.
  virtual void LoadInterstitial(const std::string& adUnitId, LoadCallback done) = 0;
  virtual void LoadRewarded(const std::string& adUnitId, LoadCallback done) = 0;
  // A full-screen ad: it is loaded, not shown yet and not expired. A banner: its latest load brought
  // an ad that has not expired (being on screen does not use a banner up).
  virtual bool CanShowAd(AdHandle ad) const = 0;
  // A showing ends in onClosed or onFailedToShow. For a rewarded ad, `onEarned` comes when the
  // player earned the reward, and not at all otherwise; it usually comes before the close, but a
  // network may report it right after.
  virtual void ShowInterstitial(AdHandle ad, FullScreenAdCallbacks ends) = 0;
  virtual void ShowRewarded(AdHandle ad, std::function<void(const AdReward&)> onEarned, FullScreenAdCallbacks ends) = 0;

  // Frees an ad of any format; its handle reads as none afterwards.
  virtual void DestroyAd(AdHandle ad) = 0;
};

}  // namespace engine
