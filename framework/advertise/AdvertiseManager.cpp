#include "framework/advertise/AdvertiseManager.h"

#include <utility>

#include "engine/core/Time.h"
#include "engine/services/Ads.h"
#include "framework/advertise/AdvertiseUserData.h"
#include "framework/userdata/UserDataManager.h"

namespace framework {

void AdvertiseManager::InitCore() {
  UserDataManager* data = UserDataManager::Instance();
  _userDataManager = data;
  _advertiseUserData = data ? data->GetData<AdvertiseUserData>() : nullptr;

  engine::Ref<AdvertiseManager> self(this);
  engine::Ads::Sdk().Initialize([self] {
    if (AdvertiseManager* m = self.Get()) m->HandleMobileAdsInitialized();
  });
}

bool AdvertiseManager::IsRemoveAds() const {
  return _userDataManager && _advertiseUserData && _advertiseUserData->IsRemoveAds();
}

bool AdvertiseManager::IsInterstitialLoaded() const {
  return !_interstitialAd.IsNone() && engine::Ads::Sdk().CanShowAd(_interstitialAd);
}

bool AdvertiseManager::IsVideoLoaded() const {
  return !_rewardedAd.IsNone() && engine::Ads::Sdk().CanShowAd(_rewardedAd);
}

void AdvertiseManager::HandleMobileAdsInitialized() { LoadRewardedAd(); }

void AdvertiseManager::OnUpdate() {
  // Scaled time: nothing counts down while the game clock is stopped.
  float dt = engine::Time::DeltaTime();
  if (_canRequestRewardedAd) {
    _timeToRequestRewardedAd -= dt;
    if (_timeToRequestRewardedAd <= 0.0f) {
      _canRequestRewardedAd = false;
      LoadRewardedAd();
    }
  }
}

// Rewarded video.

void AdvertiseManager::LoadRewardedAd() {
  engine::IAdsSdk& sdk = engine::Ads::Sdk();
  if (!_rewardedAd.IsNone()) sdk.DestroyAd(std::exchange(_rewardedAd, engine::AdHandle{}));
  engine::Ref<AdvertiseManager> self(this);
  sdk.LoadRewarded(_rewardedAdAdUnitId, [self](engine::AdHandle ad, const std::optional<engine::AdError>& error) {
    if (AdvertiseManager* m = self.Get())
      m->HandleRewardedAdLoaded(ad, error);
    else if (!ad.IsNone())
      engine::Ads::Sdk().DestroyAd(ad);
  });
}

void AdvertiseManager::ScheduleRewardedAd(float seconds) {
  _canRequestRewardedAd = true;
  _timeToRequestRewardedAd = seconds;
}

void AdvertiseManager::HandleRewardedAdLoaded(engine::AdHandle ad, const std::optional<engine::AdError>& error) {
  if (error || ad.IsNone()) {
    ScheduleRewardedAd(REQUEST_INTERVAL);
    return;
  }
  if (!_rewardedAd.IsNone()) engine::Ads::Sdk().DestroyAd(_rewardedAd);
  _rewardedAd = ad;
}

void AdvertiseManager::ShowVideo(std::function<void(bool)> callback) {
  _rewardedAdCallback = std::move(callback);
  if (!IsVideoLoaded()) {
    CallRewardedCallback(false);
    return;
  }
  engine::Ref<AdvertiseManager> self(this);
  engine::FullScreenAdCallbacks ends;
  ends.onClosed = [self] {
    if (AdvertiseManager* m = self.Get()) m->HandleRewardedAdEnded();
  };
  ends.onFailedToShow = [self](const engine::AdError&) {
    if (AdvertiseManager* m = self.Get()) m->HandleRewardedAdEnded();
  };
  engine::Ads::Sdk().ShowRewarded(
      _rewardedAd,
      [self](const engine::AdReward& reward) {
        if (AdvertiseManager* m = self.Get()) m->HandleRewardEarned(reward);
      },
      std::move(ends));
}

void AdvertiseManager::HandleRewardEarned(const engine::AdReward& reward) { CallRewardedCallback(reward.amount > 0.0); }

void AdvertiseManager::HandleRewardedAdEnded() {
  if (!_rewardedAd.IsNone()) engine::Ads::Sdk().DestroyAd(std::exchange(_rewardedAd, engine::AdHandle{}));
  ScheduleRewardedAd(RELOAD_DELAY);
  // Nothing is pending when the reward was reported before the close.
  CallRewardedCallback(false);
}

void AdvertiseManager::CallRewardedCallback(bool earned) {
  // Cleared before the call, so the callback may make the next request.
  std::function<void(bool)> callback = std::exchange(_rewardedAdCallback, nullptr);
  if (callback) callback(earned);
}

// Interstitial.

void AdvertiseManager::ShowInterstitial(std::function<void()> callback) {
  _interstitialAdCallback = std::move(callback);
  // No interstitial is ever held yet, so every request ends here.
  CallInterstitialCallback();
}

void AdvertiseManager::CallInterstitialCallback() {
  std::function<void()> callback = std::exchange(_interstitialAdCallback, nullptr);
  if (callback) callback();
}

}  // namespace framework
