#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/AdsTypes.h"

namespace engine {

// The platform's mobile ads service with its user-consent module. One back end per file: the
// no-ads back end (NoAdsSdk), the local ad network of the desktop, the phone's SDK, and the
// scriptable double of the tests. The operations are listed in the order a client uses them:
// consent first, then the SDK's start, then banners and full-screen ads.
//
// Every callback runs on the main thread between frames once SetEventsOnMainThread(true) was
// asked, and each is called at most once per request. Ads are named by handles; a handle of an ad
// that was destroyed reads as not showable and is ignored by every operation.
class IAdsSdk {
 public:
  using ErrorCallback = std::function<void(const std::optional<AdError>& error)>;
  // The loaded ad, or none with the error.
  using LoadCallback = std::function<void(AdHandle ad, const std::optional<AdError>& error)>;

  virtual ~IAdsSdk() = default;

  // Consent. Refreshes what the consent module knows of the player's region and choice.
  virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ErrorCallback done) = 0;
  // Shows the consent form when the player must answer one; calls back after it was dismissed, or
  // at once when none was needed.
  virtual void LoadAndShowConsentFormIfRequired(ErrorCallback done) = 0;
  // The stored consent allows ad requests.
  virtual bool CanRequestAds() const = 0;
  // Forgets the stored consent; the next update asks the player again where consent is required.
  virtual void ResetConsent() = 0;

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
  // The ad is loaded, not shown yet and not expired.
  virtual bool CanShowAd(AdHandle ad) const = 0;
  // A showing ends in onClosed or onFailedToShow. For a rewarded ad, `onEarned` comes before the
  // close when the player earned the reward, and not at all otherwise.
  virtual void ShowInterstitial(AdHandle ad, FullScreenAdCallbacks ends) = 0;
  virtual void ShowRewarded(AdHandle ad, std::function<void(const AdReward&)> onEarned, FullScreenAdCallbacks ends) = 0;

  // Frees an ad of any format; its handle reads as none afterwards.
  virtual void DestroyAd(AdHandle ad) = 0;
};

}  // namespace engine
