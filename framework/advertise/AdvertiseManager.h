#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdsTypes.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Ref.h"
#include "framework/advertise/AdvertiseData.h"
#include "framework/singleton/MonoSingleton.h"

namespace framework {

class AdvertiseUserData;
class UserDataManager;

// The program's advertising, over the platform's consent step (engine::Consent) and ads service
// (engine::Ads): a banner at the bottom of the screen, interstitials rationed by a cooldown and a
// request count, and rewarded videos.
//
// At start it asks the consent step; only when consent allows ad requests does it start the ads
// service, create the banner and load one interstitial and one rewarded ad. Until an ad has loaded,
// and for the whole run when consent failed or refused, it is in the no-ads state: the questions
// answer false and requests end at once. A shown ad is dropped and the next one loads 1 s later; a
// failed load is tried again after REQUEST_INTERVAL. Every wait runs on game time. A held ad the
// service can no longer show (ads expire when kept too long), of any kind, is found in the next
// frame step and a new one loads at once, whatever the game clock does.
//
// Every request ends in exactly one call of its callback, on the main thread. While a rewarded video
// is on screen it belongs to its caller: another video request meanwhile gets no reward at once.
// Otherwise a new request of the same kind while one is pending first answers the pending one with
// its failure value (no ad, no reward), then proceeds.
class AdvertiseManager : public MonoSingleton<AdvertiseManager> {
  HN_TYPE(AdvertiseManager, MonoSingleton<AdvertiseManager>)

  // The network's published ids of its sample application and of its test ad units, per platform.
  static constexpr const char* SAMPLE_APP_ID = "sample-app~ios";
  static constexpr const char* SAMPLE_APP_ID_ANDROID = "sample-app~android";
  static constexpr const char* DUMMY_APP_OPEN_ID = "test-ios/app-open";
  static constexpr const char* DUMMY_BANNER_ID = "test-ios/banner";
  static constexpr const char* DUMMY_INTERSTITIAL_ID = "test-ios/interstitial";
  static constexpr const char* DUMMY_INTERSTITIAL_VIDEO_ID = "test-ios/interstitial-video";
  static constexpr const char* DUMMY_REWARDED_ID = "test-ios/rewarded";
  static constexpr const char* DUMMY_REWARDED_INTERSTITIAL_ID = "test-ios/rewarded-interstitial";
  static constexpr const char* DUMMY_NATIVE_ADVANCED_ID = "test-ios/native-advanced";
  static constexpr const char* DUMMY_NATIVE_ADVANCED_VIDEO_ID = "test-ios/native-advanced-video";
  static constexpr const char* DUMMY_APP_OPEN_ID_ANDROID = "test-android/app-open";
  static constexpr const char* DUMMY_BANNER_ID_ANDROID = "test-android/banner";
  static constexpr const char* DUMMY_INTERSTITIAL_ID_ANDROID = "test-android/interstitial";
  static constexpr const char* DUMMY_INTERSTITIAL_VIDEO_ID_ANDROID = "test-android/interstitial-video";
  static constexpr const char* DUMMY_REWARDED_ID_ANDROID = "test-android/rewarded";
  static constexpr const char* DUMMY_REWARDED_INTERSTITIAL_ID_ANDROID = "test-android/rewarded-interstitial";
  static constexpr const char* DUMMY_NATIVE_ADVANCED_ID_ANDROID = "test-android/native-advanced";
  static constexpr const char* DUMMY_NATIVE_ADVANCED_VIDEO_ID_ANDROID = "test-android/native-advanced-video";

  // Seconds of game time before a failed load is tried again.
  static constexpr float REQUEST_INTERVAL = 60.0f;
  // Seconds of game time between the end of a shown ad (or the banner's creation) and the next load.
  static constexpr float RELOAD_DELAY = 1.0f;
  // The screen height the banner height is measured against.
  static constexpr float REFERENCE_SCREEN_HEIGHT = 1440.0f;

  // Ads off (the player's flag): no banner and no interstitials; rewarded videos still show.
  bool IsRemoveAds() const;
  // A banner has loaded at least once.
  bool IsBannerLoaded() const { return _isBannerLoaded; }
  // The game wants the banner visible.
  bool AllowToShowBanner() const { return _allowToShowBanner; }
  // A banner exists, has loaded, ads are not off and the game wants it.
  bool IsBannerShowing() const;
  // The banner's height in screen pixels while it shows, else 0.
  float GetBannerHeightInPixels() const;
  // The part of the UI's bottom safe-area inset the banner holds now, in pixels: the screens keep
  // clear of the banner while it shows.
  float GetBannerInset() const { return _bannerInset; }
  // GetBannerHeightInPixels() × screen height ÷ 1440.
  float GetBannerHeight() const;
  // An interstitial is held and the service can show it.
  bool IsInterstitialLoaded() const;
  // A rewarded ad is held and the service can show it.
  bool IsVideoLoaded() const;

  // The banner allowed (true) or hidden.
  void ShowBanner(bool isShow);
  // Shows or hides the banner after the flags.
  void UpdateBanner();
  // Shows an interstitial when the rationing allows one now. `callback` (may be empty) is called
  // once: at once when none is shown, else when the shown ad closes or fails to show.
  void ShowInterstitial(std::function<void()> callback);
  // Shows the rewarded video. `callback` is called once: with true when the player earned the
  // reward, false when no video was ready, it failed to show or was closed without the reward.
  void ShowVideo(std::function<void(bool)> callback);

  // The hashed test-device ids given to the consent step and the ads service.
  const std::vector<std::string>& GetFinalTestDevicesID() const { return _finalTestDevicesID; }
  // The ad-unit ids in use.
  const std::string& GetBannerAdUnitId() const { return _bannerAdUnitId; }
  const std::string& GetInterstitialAdUnitId() const { return _interstitialAdUnitId; }
  const std::string& GetRewardedAdUnitId() const { return _rewardedAdAdUnitId; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void InitCore() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void HandleConsentInfoUpdated(const std::optional<engine::AdError>& error);
  void HandleConsentFormDismissed(const std::optional<engine::AdError>& error);
  void HandleMobileAdsInitialized();

  void CreateBannerView();
  void LoadBannerAd();
  void LoadInterstitialAd();
  void HandleInterstitialAdLoaded(engine::AdHandle ad, const std::optional<engine::AdError>& error);
  void HandleInterstitialAdEnded();
  void LoadRewardedAd();
  void HandleRewardedAdLoaded(engine::AdHandle ad, const std::optional<engine::AdError>& error);
  void HandleRewardEarned(const engine::AdReward& reward);
  void HandleRewardedAdEnded();
  void CallInterstitialCallback();
  void CallRewardedCallback(bool earned);
  // Lets go of each held ad the service can no longer show and loads a new one; the ads on screen
  // are left to their end.
  void ReplaceUnshowableAds();
  // Grows (or shrinks back) the UI's bottom inset by the banner's height while it shows.
  void UpdateBannerInset();

  // Per scene.
  engine::AssetRef<AdvertiseData> _data;
  bool _useDummyID = true;
  bool _autoShowBanner = true;
  float _interstitialTimeInterval = 60.0f;
  int _interstitialCountInterval = 2;

  bool _isBannerLoaded = false;
  bool _allowToShowBanner = false;
  bool _started = false;
  engine::Ref<UserDataManager> _userDataManager;
  AdvertiseUserData* _advertiseUserData = nullptr;  // owned by _userDataManager
  std::vector<std::string> _finalTestDevicesID;
  std::string _bannerAdUnitId;
  std::string _interstitialAdUnitId;
  std::string _rewardedAdAdUnitId;
  engine::AdHandle _bannerView;
  engine::AdHandle _interstitialAd;
  engine::AdHandle _rewardedAd;

  float _bannerInset = 0.0f;
  bool _hasBannerAd = false;  // the banner's latest load brought an ad, and no newer load was asked
  bool _canRequestBannerAd = false;
  float _timeToRequestBannerAd = 0.0f;

  std::function<void()> _interstitialAdCallback;
  bool _isShowingInterstitialAd = false;  // from the show to its close or failure
  bool _canShowInterstitialAd = true;
  float _timeToShowInterstitialAd = 0.0f;
  int _countToShowInterstitialAd = 0;
  bool _canRequestInterstitialAd = false;
  float _timeToRequestInterstitialAd = 0.0f;

  std::function<void(bool)> _rewardedAdCallback;
  bool _isShowingRewardedAd = false;  // from the show to its close or failure
  bool _canRequestRewardedAd = false;
  float _timeToRequestRewardedAd = 0.0f;
};

}  // namespace framework
