#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/services/AdsTypes.h"
#include "framework/singleton/MonoSingleton.h"

namespace framework {

class AdvertiseUserData;
class UserDataManager;

// The program's advertising, over the platform's ads service (engine::Ads). Callers ask whether a
// rewarded video or an interstitial is ready and request them; every request ends in exactly one
// call of its callback, on the main thread. Until an ad has loaded the manager is in the no-ads
// state: the questions answer false and requests end at once.
//
// At start it initialises the service and loads a rewarded ad. A rewarded ad that was shown, closed
// or failed to show is dropped and the next one loads 1 s later; a failed load is tried again after
// REQUEST_INTERVAL. Both waits run on game time. Interstitials and the banner are not loaded yet.
class AdvertiseManager : public MonoSingleton<AdvertiseManager> {
  HN_TYPE(AdvertiseManager, MonoSingleton<AdvertiseManager>)

  // Seconds of game time before a failed load is tried again.
  static constexpr float REQUEST_INTERVAL = 60.0f;
  // Seconds of game time between the end of a shown ad and the next load.
  static constexpr float RELOAD_DELAY = 1.0f;

  // Ads off (the player's flag): no banner and no interstitials; rewarded videos still show.
  bool IsRemoveAds() const;
  // An interstitial is held and the service can show it.
  bool IsInterstitialLoaded() const;
  // A rewarded ad is held and the service can show it.
  bool IsVideoLoaded() const;

  // Shows an interstitial when one may be shown now. `callback` (may be empty) is called once: at
  // once when none is shown, else when the shown ad closes or fails to show. A new request replaces
  // a pending callback without calling it.
  void ShowInterstitial(std::function<void()> callback);
  // Shows the rewarded video. `callback` is called once: with true when the player earned the
  // reward, false when no video was ready, it failed to show or was closed before the reward. A new
  // request replaces a pending callback without calling it.
  void ShowVideo(std::function<void(bool)> callback);

 protected:
  void InitCore() override;
  void OnUpdate() override;

 private:
  void HandleMobileAdsInitialized();
  void LoadRewardedAd();
  void ScheduleRewardedAd(float seconds);
  void HandleRewardedAdLoaded(engine::AdHandle ad, const std::optional<engine::AdError>& error);
  void HandleRewardEarned(const engine::AdReward& reward);
  void HandleRewardedAdEnded();
  void CallInterstitialCallback();
  void CallRewardedCallback(bool earned);

  engine::Ref<UserDataManager> _userDataManager;
  AdvertiseUserData* _advertiseUserData = nullptr;  // owned by _userDataManager
  std::string _interstitialAdUnitId;
  std::string _rewardedAdAdUnitId;
  engine::AdHandle _interstitialAd;
  engine::AdHandle _rewardedAd;
  std::function<void()> _interstitialAdCallback;
  std::function<void(bool)> _rewardedAdCallback;
  bool _canRequestRewardedAd = false;
  float _timeToRequestRewardedAd = 0.0f;
};

}  // namespace framework
