/*
 * Leads from consent through the start of the SDK to loading, then keeps a banner, an interstitial
 * and a rewarded video ready. InitCore asks for consent and each step starts the next from its
 * callback; a consent error ends the chain. From then on an ad that ended or failed to load
 * schedules a wait, which OnUpdate counts down before it loads again. SDK callbacks hold a Ref to
 * the manager, as they may arrive after it has gone. Interstitial and video requests each have one
 * callback slot, emptied before its callback is called.
 */
#include "framework/advertise/AdvertiseManager.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/ads/Ads.h"
#include "engine/ads/Consent.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/SystemInfo.h"
#include "engine/ui/UiSystem.h"
#include "framework/advertise/AdvertiseUserData.h"
#include "framework/advertise/HelperAdMob.h"
#include "framework/userdata/UserDataManager.h"

namespace framework {

namespace {

// Counts a scheduled wait down by `dt`; true once, when it runs out.
bool CountDown(bool& scheduled, float& timeLeft, float dt) {
  // With 1.0 left and steps of 0.4 it goes 0.6, 0.2, -0.2 and returns true on the third call. The
  // overshoot is dropped, not carried into the next wait.
  if (!scheduled) return false;
  timeLeft -= dt;
  if (timeLeft > 0.0f) return false;
  scheduled = false;
  return true;
}

}  // namespace

void AdvertiseManager::Fields(engine::FieldVisitor& v) {
  MonoInitializer::Fields(v);
  v("_data", _data);
  v("_useDummyID", _useDummyID);
  v("_autoShowBanner", _autoShowBanner);
  v("_interstitialTimeInterval", _interstitialTimeInterval);
  v("_interstitialCountInterval", _interstitialCountInterval);
}

void AdvertiseManager::InitCore() {
  // Without settings an empty object stands in, so the code below can read `_data` unchecked, and
  // the dummy units replace the ids it lacks.
  if (!_data) {
    _data = engine::AssetRef<AdvertiseData>(std::string(), std::make_shared<AdvertiseData>());
    _useDummyID = true;
  }
  UserDataManager* data = UserDataManager::Instance();
  _userDataManager = data;
  _advertiseUserData = data ? data->GetData<AdvertiseUserData>() : nullptr;
  // This only ever switches the banner on; with the option off the flag keeps the value it had.
  if (_autoShowBanner) _allowToShowBanner = true;

  // The test devices: this device when it is one of the developers', then the listed ones, each once.
  const std::string& device = engine::SystemInfo::DeviceUniqueIdentifier();
  // Compares engine device ids, but what is registered is the device's hashed ad-network id, the
  // same kind as in `TestDevicesID`.
  for (const std::string& id : _data->DevicesID)
    if (id == device) _finalTestDevicesID.push_back(HelperAdMob::GetTestDeviceID());
  _finalTestDevicesID.insert(_finalTestDevicesID.end(), _data->TestDevicesID.begin(), _data->TestDevicesID.end());
  // Keeps the first occurrence and the order: A, B, A becomes A, B.
  std::vector<std::string> distinct;
  for (const std::string& id : _finalTestDevicesID)
    if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) distinct.push_back(id);
  _finalTestDevicesID = std::move(distinct);

  // `_useDummyID` switches all three units together, so dummy and real ones are not mixed.
  switch (engine::SystemInfo::Platform()) {
    case engine::ERuntimePlatform::IPhone:
      _bannerAdUnitId = _useDummyID ? DUMMY_BANNER_ID : _data->BannerID;
      _interstitialAdUnitId = _useDummyID ? DUMMY_INTERSTITIAL_ID : _data->InterstitialID;
      _rewardedAdAdUnitId = _useDummyID ? DUMMY_REWARDED_ID : _data->VideoID;
      break;
    case engine::ERuntimePlatform::Android:
      _bannerAdUnitId = _useDummyID ? DUMMY_BANNER_ID_ANDROID : _data->BannerIDAndroid;
      _interstitialAdUnitId = _useDummyID ? DUMMY_INTERSTITIAL_ID_ANDROID : _data->InterstitialIDAndroid;
      _rewardedAdAdUnitId = _useDummyID ? DUMMY_REWARDED_ID_ANDROID : _data->VideoIDAndroid;
      break;
    case engine::ERuntimePlatform::Desktop:
      break;  // the ids stay empty
  }

  engine::ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  parameters.testDeviceHashedIds = _finalTestDevicesID;
  engine::Ref<AdvertiseManager> self(this);
  engine::Consent::Service().RequestConsentInfoUpdate(parameters, [self](const std::optional<engine::AdError>& e) {
    if (AdvertiseManager* m = self.Get()) m->HandleConsentInfoUpdated(e);
  });
}

void AdvertiseManager::OnDestroy() {
  // Takes back only the banner's share of the bottom inset, leaving the platform's. The clamp at 0
  // matters if the inset was set lower in the meantime.
  if (!engine::World::Current().IsTearingDown() && _bannerInset != 0.0f) {
    engine::Vector4 insets = engine::UiSystem::SafeAreaInsets();
    insets.y = std::max(0.0f, insets.y - _bannerInset);
    engine::UiSystem::SetSafeAreaInsets(insets);
    _bannerInset = 0.0f;
  }
  engine::IAdsSdk& sdk = engine::Ads::Sdk();
  // Each handle is cleared as it is given up, so later questions find no ad instead of a destroyed
  // one.
  for (engine::AdHandle* ad : {&_bannerView, &_interstitialAd, &_rewardedAd})
    if (!ad->IsNone()) sdk.DestroyAd(std::exchange(*ad, engine::AdHandle{}));
  // Requests still pending end here, unless their world is going with everything in it.
  if (!engine::World::Current().IsTearingDown()) {
    // The ads are gone by now, so a callback that asks for another one is answered at once and
    // leaves nothing pending.
    CallInterstitialCallback();
    CallRewardedCallback(false);
  }
}

// Consent, then the SDK.

void AdvertiseManager::HandleConsentInfoUpdated(const std::optional<engine::AdError>& error) {
  if (error) {
    engine::Log::Error("ads: the consent information could not be updated ({}): no ads this run", error->message);
    return;
  }
  engine::Ref<AdvertiseManager> self(this);
  engine::Consent::Service().LoadAndShowConsentFormIfRequired([self](const std::optional<engine::AdError>& e) {
    if (AdvertiseManager* m = self.Get()) m->HandleConsentFormDismissed(e);
  });
}

void AdvertiseManager::HandleConsentFormDismissed(const std::optional<engine::AdError>& error) {
  if (error) {
    engine::Log::Error("ads: the consent form failed ({}): no ads this run", error->message);
    return;
  }
  // Consent can end without an error and still not allow ads. `_started` keeps the SDK from being
  // initialized twice.
  if (!engine::Consent::Service().CanRequestAds() || _started) return;
  _started = true;
  engine::IAdsSdk& sdk = engine::Ads::Sdk();
  // The handlers below change the manager's fields without a lock, so they rely on events arriving
  // on the main thread.
  sdk.SetEventsOnMainThread(true);
  sdk.SetTestDeviceIds(_finalTestDevicesID);
  engine::Ref<AdvertiseManager> self(this);
  sdk.Initialize([self] {
    if (AdvertiseManager* m = self.Get()) m->HandleMobileAdsInitialized();
  });
}

void AdvertiseManager::HandleMobileAdsInitialized() {
  // The two full-screen ads are requested right away, while the banner's first load waits for
  // OnUpdate.
  CreateBannerView();
  LoadInterstitialAd();
  LoadRewardedAd();
}

// Questions.

bool AdvertiseManager::IsRemoveAds() const {
  // Without user data the answer is no, so ads are shown.
  return _userDataManager && _advertiseUserData && _advertiseUserData->IsRemoveAds();
}

bool AdvertiseManager::IsBannerShowing() const {
  // LoadBannerAd clears `_hasBannerAd` but not `_isBannerLoaded`, so a banner that is being
  // reloaded still counts as showing and keeps its inset.
  return !_bannerView.IsNone() && !IsRemoveAds() && _isBannerLoaded && _allowToShowBanner;
}

float AdvertiseManager::GetBannerHeightInPixels() const {
  return IsBannerShowing() ? engine::Ads::Sdk().GetBannerHeightInPixels(_bannerView) : 0.0f;
}

float AdvertiseManager::GetBannerHeight() const {
  return GetBannerHeightInPixels() * static_cast<float>(engine::Screen::Height()) / REFERENCE_SCREEN_HEIGHT;
}

bool AdvertiseManager::IsInterstitialLoaded() const {
  // Holding a handle is not enough: the SDK may no longer be able to show an ad that did load.
  return !_interstitialAd.IsNone() && engine::Ads::Sdk().CanShowAd(_interstitialAd);
}

bool AdvertiseManager::IsVideoLoaded() const {
  return !_rewardedAd.IsNone() && engine::Ads::Sdk().CanShowAd(_rewardedAd);
}

// The frame step, on game time: nothing counts down while the game clock stands.

void AdvertiseManager::OnUpdate() {
  ReplaceUnshowableAds();
  float dt = engine::Time::DeltaTime();
  // The time half of the rationing: ShowInterstitial closes the gate and this opens it again after
  // `_interstitialTimeInterval` of game time.
  if (!_canShowInterstitialAd) {
    _timeToShowInterstitialAd -= dt;
    if (_timeToShowInterstitialAd <= 0.0f) _canShowInterstitialAd = true;
  }
  // A `_canRequest` flag means that a load is scheduled. CountDown clears it when the wait runs
  // out, so each wait starts one load.
  if (CountDown(_canRequestBannerAd, _timeToRequestBannerAd, dt)) LoadBannerAd();
  if (CountDown(_canRequestInterstitialAd, _timeToRequestInterstitialAd, dt)) LoadInterstitialAd();
  if (CountDown(_canRequestRewardedAd, _timeToRequestRewardedAd, dt)) LoadRewardedAd();
  UpdateBannerInset();
}

void AdvertiseManager::ReplaceUnshowableAds() {
  // Not a wait: an expired ad is of no use, so its replacement starts now, also while the game
  // clock stands. A replacement that fails to load waits its REQUEST_INTERVAL as any other.
  engine::IAdsSdk& sdk = engine::Ads::Sdk();
  // Each load removes its own condition, by clearing `_hasBannerAd` or the ad's handle, so the
  // next frame does not start another one.
  if (_hasBannerAd && !sdk.CanShowAd(_bannerView)) LoadBannerAd();
  // Loading destroys the current ad first, which must not happen while it is on screen; hence the
  // `_isShowing` tests here and below.
  if (!_interstitialAd.IsNone() && !_isShowingInterstitialAd && !sdk.CanShowAd(_interstitialAd)) LoadInterstitialAd();
  if (!_rewardedAd.IsNone() && !_isShowingRewardedAd && !sdk.CanShowAd(_rewardedAd)) LoadRewardedAd();
}

void AdvertiseManager::UpdateBannerInset() {
  float height = GetBannerHeightInPixels();
  // Exact comparison works because `_bannerInset` is a copy of an earlier height; it saves setting
  // the insets every frame.
  if (height == _bannerInset) return;
  // Only the banner's own part changes: the platform's inset (a notch, a home bar) stays.
  engine::Vector4 insets = engine::UiSystem::SafeAreaInsets();
  // With a platform inset of 40 and a banner of 100 the total is 140. If the banner grows to 120
  // this gives 140 - 100 + 120 = 160, and hiding it then gives 40 again.
  insets.y = std::max(0.0f, insets.y - _bannerInset + height);
  engine::UiSystem::SetSafeAreaInsets(insets);
  _bannerInset = height;
}

// Banner.

void AdvertiseManager::CreateBannerView() {
  engine::Ref<AdvertiseManager> self(this);
  _bannerView = engine::Ads::Sdk().CreateBanner(
      _bannerAdUnitId, engine::AdSize::AnchoredAdaptive(), engine::EBannerPosition::Bottom,
      [self] {
        if (AdvertiseManager* m = self.Get()) {
          // Runs for the first load and for reloads. UpdateBanner applies the wish that stands
          // now, which may have changed since the request.
          m->_isBannerLoaded = true;
          m->_hasBannerAd = true;
          m->UpdateBanner();
        }
      },
      [self](const engine::AdError&) {
        if (AdvertiseManager* m = self.Get()) {
          // A failed load leaves `_isBannerLoaded` alone, and OnUpdate tries again after
          // REQUEST_INTERVAL.
          m->_canRequestBannerAd = true;
          m->_timeToRequestBannerAd = REQUEST_INTERVAL;
        }
      });
  // The first load is only scheduled here, through the same countdown that serves the retries.
  _canRequestBannerAd = true;
  _timeToRequestBannerAd = RELOAD_DELAY;
}

void AdvertiseManager::LoadBannerAd() {
  _hasBannerAd = false;
  if (!_bannerView.IsNone()) engine::Ads::Sdk().LoadBanner(_bannerView);
}

void AdvertiseManager::ShowBanner(bool isShow) {
  // The wish is kept even when there is no banner yet, and is applied once one has loaded.
  _allowToShowBanner = isShow;
  UpdateBanner();
}

void AdvertiseManager::UpdateBanner() {
  if (_bannerView.IsNone()) return;
  if (!IsRemoveAds() && _allowToShowBanner)
    engine::Ads::Sdk().ShowBanner(_bannerView);
  else
    engine::Ads::Sdk().HideBanner(_bannerView);
  // The height turns to 0 or back with the wish, so the layout follows at once instead of at the
  // next OnUpdate.
  UpdateBannerInset();
}

// Interstitial.

void AdvertiseManager::LoadInterstitialAd() {
  engine::IAdsSdk& sdk = engine::Ads::Sdk();
  // From here until the answer arrives there is no interstitial, and requests to show one end
  // without an ad.
  if (!_interstitialAd.IsNone()) sdk.DestroyAd(std::exchange(_interstitialAd, engine::AdHandle{}));
  engine::Ref<AdvertiseManager> self(this);
  // The receiver owns the ad in the answer. When the manager has gone nobody would release it, so
  // the callback destroys it itself.
  sdk.LoadInterstitial(_interstitialAdUnitId, [self](engine::AdHandle ad, const std::optional<engine::AdError>& error) {
    if (AdvertiseManager* m = self.Get())
      m->HandleInterstitialAdLoaded(ad, error);
    else if (!ad.IsNone())
      engine::Ads::Sdk().DestroyAd(ad);
  });
}

void AdvertiseManager::HandleInterstitialAdLoaded(engine::AdHandle ad, const std::optional<engine::AdError>& error) {
  if (error || ad.IsNone()) {
    _canRequestInterstitialAd = true;
    _timeToRequestInterstitialAd = REQUEST_INTERVAL;
    return;
  }
  // If another answer has filled the handle already, the newer ad takes its place and the older
  // one is released.
  if (!_interstitialAd.IsNone()) engine::Ads::Sdk().DestroyAd(_interstitialAd);
  _interstitialAd = ad;
}

// `callback` runs whether or not an ad plays: at once when none is loaded, ads are removed or the
// rationing holds it back, otherwise when the ad closes or fails to show. Earlier requests are
// answered in a loop because a callback may place a new one that stays pending.
void AdvertiseManager::ShowInterstitial(std::function<void()> callback) {
  // A request still pending is answered first: it gets no ad.
  while (_interstitialAdCallback) CallInterstitialCallback();
  _interstitialAdCallback = std::move(callback);
  if (!IsRemoveAds() && IsInterstitialLoaded() && _canShowInterstitialAd) {
    // The count half of the rationing. With an interval of 2, after an ad has reset the count, the
    // next two eligible requests raise it to 1 and 2 without an ad and the third shows one.
    // Requests made before the time is up or with no ad loaded are not counted.
    if (_countToShowInterstitialAd >= _interstitialCountInterval) {
      // Both limits restart when the ad is asked for, so one that then fails to show uses up the
      // turn too.
      _canShowInterstitialAd = false;
      _countToShowInterstitialAd = 0;
      _timeToShowInterstitialAd = _interstitialTimeInterval;
      engine::Ref<AdvertiseManager> self(this);
      engine::FullScreenAdCallbacks ends;
      ends.onClosed = [self] {
        if (AdvertiseManager* m = self.Get()) m->HandleInterstitialAdEnded();
      };
      ends.onFailedToShow = [self](const engine::AdError&) {
        if (AdvertiseManager* m = self.Get()) m->HandleInterstitialAdEnded();
      };
      // Set before the call, so that an end reported from inside it is not overwritten.
      _isShowingInterstitialAd = true;
      engine::Ads::Sdk().ShowInterstitial(_interstitialAd, std::move(ends));
      return;
    }
    ++_countToShowInterstitialAd;
  }
  CallInterstitialCallback();
}

// Closing and failing to show end alike: the used ad is destroyed and a new load is scheduled. The
// callback comes last, so whatever it asks of the manager sees the finished state.
void AdvertiseManager::HandleInterstitialAdEnded() {
  _isShowingInterstitialAd = false;
  if (!_interstitialAd.IsNone()) engine::Ads::Sdk().DestroyAd(std::exchange(_interstitialAd, engine::AdHandle{}));
  _canRequestInterstitialAd = true;
  _timeToRequestInterstitialAd = RELOAD_DELAY;
  CallInterstitialCallback();
}

void AdvertiseManager::CallInterstitialCallback() {
  // Cleared before the call, so the callback may make the next request.
  std::function<void()> callback = std::exchange(_interstitialAdCallback, nullptr);
  if (callback) callback();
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

void AdvertiseManager::HandleRewardedAdLoaded(engine::AdHandle ad, const std::optional<engine::AdError>& error) {
  if (error || ad.IsNone()) {
    _canRequestRewardedAd = true;
    _timeToRequestRewardedAd = REQUEST_INTERVAL;
    return;
  }
  if (!_rewardedAd.IsNone()) engine::Ads::Sdk().DestroyAd(_rewardedAd);
  _rewardedAd = ad;
}

// Unlike an interstitial, a video is neither rationed nor held back by IsRemoveAds. `callback`
// receives whether the reward was earned.
void AdvertiseManager::ShowVideo(std::function<void(bool)> callback) {
  // The video on screen is its caller's to the end, reward and all; this request gets none.
  if (_isShowingRewardedAd) {
    // Calling an empty std::function throws, and a caller may pass none.
    if (callback) callback(false);
    return;
  }
  // A request still pending is answered first: it gets no reward.
  while (_rewardedAdCallback) CallRewardedCallback(false);
  _rewardedAdCallback = std::move(callback);
  // Tested after the slot is filled, so the refusal takes the same path as every other answer from
  // the slot.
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
  // As with the interstitial, set first so that an end reported inside the call can clear it.
  _isShowingRewardedAd = true;
  engine::Ads::Sdk().ShowRewarded(
      _rewardedAd,
      [self](const engine::AdReward& reward) {
        if (AdvertiseManager* m = self.Get()) m->HandleRewardEarned(reward);
      },
      std::move(ends));
}

void AdvertiseManager::HandleRewardEarned(const engine::AdReward& reward) {
  // After the close (a network that reports the reward late) the caller has had its false already.
  CallRewardedCallback(reward.amount > 0.0);
}

void AdvertiseManager::HandleRewardedAdEnded() {
  // Cleared before the callback runs; a video requested from there is then refused for want of a
  // loaded ad, until the reload scheduled below has delivered one.
  _isShowingRewardedAd = false;
  if (!_rewardedAd.IsNone()) engine::Ads::Sdk().DestroyAd(std::exchange(_rewardedAd, engine::AdHandle{}));
  _canRequestRewardedAd = true;
  _timeToRequestRewardedAd = RELOAD_DELAY;
  // Nothing is pending when the reward was reported before the close.
  CallRewardedCallback(false);
}

void AdvertiseManager::CallRewardedCallback(bool earned) {
  // Cleared before the call, so the callback may make the next request.
  std::function<void(bool)> callback = std::exchange(_rewardedAdCallback, nullptr);
  // The slot is empty when the request was already answered or came without a callback.
  if (callback) callback(earned);
}

}  // namespace framework
