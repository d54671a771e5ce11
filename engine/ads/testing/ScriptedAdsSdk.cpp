/*
 * Plays an ad network whose outcomes are decided by the code that drives it. The SDK's action
 * calls log their names, and loads wait until a Fill or Fail method settles them. Ads live in
 * slots found by a handle's index and generation. One full-screen ad at most is on screen, named
 * by _showing, from Show until CloseAd, FailToShow or DestroyAd ends it; EarnReward may come
 * before or after the close.
 */
#include "engine/ads/testing/ScriptedAdsSdk.h"

#include <algorithm>
#include <utility>

namespace engine {

AdHandle ScriptedAdsSdk::NewAd(EAdFormat format, const std::string& adUnitId) {
  const SlotId id = _slots.Emplace();
  Slot& s = _slots.At(id.index);
  s.format = format;
  s.adUnitId = adUnitId;
  return {id.index, id.generation};
}

// A handle whose ad was destroyed finds nothing, so callers must handle null.
ScriptedAdsSdk::Slot* ScriptedAdsSdk::Find(AdHandle ad) { return _slots.Find({ad.index, ad.generation}); }

const ScriptedAdsSdk::Slot* ScriptedAdsSdk::Find(AdHandle ad) const {
  return const_cast<ScriptedAdsSdk*>(this)->Find(ad);
}

std::size_t ScriptedAdsSdk::LiveAds() const { return _slots.Size(); }

// The pointer leads into the ad's slot, so it must not be kept past DestroyAd.
const std::string* ScriptedAdsSdk::AdUnitId(AdHandle ad) const {
  const Slot* s = Find(ad);
  return s ? &s->adUnitId : nullptr;
}

// Start.

void ScriptedAdsSdk::SetEventsOnMainThread(bool onMainThread) {
  _calls.push_back("SetEventsOnMainThread");
  _eventsOnMainThread = onMainThread;
}

void ScriptedAdsSdk::SetTestDeviceIds(const std::vector<std::string>& hashedIds) {
  _calls.push_back("SetTestDeviceIds");
  _testDeviceIds = hashedIds;
}

void ScriptedAdsSdk::Initialize(std::function<void()> done) {
  _calls.push_back("Initialize");
  _initialized = true;
  if (done) done();
}

// Banners.

AdHandle ScriptedAdsSdk::CreateBanner(const std::string& adUnitId, AdSize, EBannerPosition,
                                      std::function<void()> onLoaded,
                                      std::function<void(const AdError&)> onLoadFailed) {
  _calls.push_back("CreateBanner");
  AdHandle h = NewAd(EAdFormat::Banner, adUnitId);
  Slot& s = _slots.At(h.index);
  s.onBannerLoaded = std::move(onLoaded);
  s.onBannerLoadFailed = std::move(onLoadFailed);
  _lastBanner = h;
  return h;
}

void ScriptedAdsSdk::LoadBanner(AdHandle banner) {
  _calls.push_back("LoadBanner");
  // Counted, not flagged: two loads need two FillBanner or FailBanner calls to settle.
  if (Slot* s = Find(banner); s && s->format == EAdFormat::Banner) ++s->pendingBannerLoads;
}

std::size_t ScriptedAdsSdk::PendingBannerLoads(AdHandle banner) const {
  const Slot* s = Find(banner);
  return s ? static_cast<std::size_t>(s->pendingBannerLoads) : 0;
}

bool ScriptedAdsSdk::FillBanner(AdHandle banner) {
  Slot* s = Find(banner);
  if (!s || s->pendingBannerLoads == 0) return false;
  --s->pendingBannerLoads;
  // State is updated before the callback so that CanShowAd is already true inside it; a refill
  // also revives an expired banner.
  s->filled = true;
  s->expired = false;
  // Copied because the callback may destroy this banner, and with it the slot's own function.
  std::function<void()> done = s->onBannerLoaded;
  if (done) done();
  return true;
}

bool ScriptedAdsSdk::FailBanner(AdHandle banner, const AdError& error) {
  Slot* s = Find(banner);
  if (!s || s->pendingBannerLoads == 0) return false;
  // filled is left alone: a banner that filled earlier still counts as filled after a failed
  // reload.
  --s->pendingBannerLoads;
  std::function<void(const AdError&)> done = s->onBannerLoadFailed;
  if (done) done(error);
  return true;
}

void ScriptedAdsSdk::ShowBanner(AdHandle banner) {
  _calls.push_back("ShowBanner");
  if (Slot* s = Find(banner)) s->visible = true;
}

void ScriptedAdsSdk::HideBanner(AdHandle banner) {
  _calls.push_back("HideBanner");
  if (Slot* s = Find(banner)) s->visible = false;
}

bool ScriptedAdsSdk::IsBannerVisible(AdHandle banner) const {
  const Slot* s = Find(banner);
  return s && s->visible;
}

float ScriptedAdsSdk::GetBannerHeightInPixels(AdHandle banner) const { return Find(banner) ? _bannerHeight : 0.0f; }

// Full-screen ads.

void ScriptedAdsSdk::LoadInterstitial(const std::string& adUnitId, LoadCallback done) {
  _calls.push_back("LoadInterstitial");
  _pendingLoads.push_back({EAdFormat::Interstitial, adUnitId, std::move(done)});
}

void ScriptedAdsSdk::LoadRewarded(const std::string& adUnitId, LoadCallback done) {
  _calls.push_back("LoadRewarded");
  _pendingLoads.push_back({EAdFormat::Rewarded, adUnitId, std::move(done)});
}

std::size_t ScriptedAdsSdk::PendingLoads(EAdFormat format) const {
  return static_cast<std::size_t>(std::count_if(_pendingLoads.begin(), _pendingLoads.end(),
                                                [&](const PendingLoad& p) { return p.format == format; }));
}

// Takes the oldest waiting load of the format. With interstitial A, rewarded B and interstitial C
// waiting, Rewarded takes B and Interstitial then takes A. The entry leaves the queue before its
// callback runs, so the callback may start another load.
std::optional<ScriptedAdsSdk::PendingLoad> ScriptedAdsSdk::TakeLoad(EAdFormat format) {
  auto it = std::find_if(_pendingLoads.begin(), _pendingLoads.end(),
                         [&](const PendingLoad& p) { return p.format == format; });
  if (it == _pendingLoads.end()) return std::nullopt;
  PendingLoad load = std::move(*it);
  _pendingLoads.erase(it);
  return load;
}

AdHandle ScriptedAdsSdk::FillLoad(EAdFormat format) {
  std::optional<PendingLoad> load = TakeLoad(format);
  if (!load) return {};
  AdHandle ad = NewAd(format, load->adUnitId);
  if (load->done) load->done(ad, std::nullopt);
  return ad;
}

bool ScriptedAdsSdk::FailLoad(EAdFormat format, const AdError& error) {
  std::optional<PendingLoad> load = TakeLoad(format);
  if (!load) return false;
  if (load->done) load->done(AdHandle{}, error);
  return true;
}

void ScriptedAdsSdk::Expire(AdHandle ad) {
  if (Slot* s = Find(ad)) s->expired = true;
}

bool ScriptedAdsSdk::CanShowAd(AdHandle ad) const {
  const Slot* s = Find(ad);
  if (!s || s->expired) return false;
  // A full-screen ad can be shown once; a banner needs only a fill.
  return s->format == EAdFormat::Banner ? s->filled : !s->shown;
}

void ScriptedAdsSdk::Show(AdHandle ad, EAdFormat format, std::function<void(const AdReward&)> onEarned,
                          FullScreenAdCallbacks ends) {
  Slot* s = Find(ad);
  if (!s || s->format != format || !CanShowAd(ad) || !_showing.IsNone()) {
    // Busy wins over not ready: showing an expired ad while another is on screen gives BUSY_ERROR.
    AdError error = _showing.IsNone() ? AdError{NOT_READY_ERROR, "the ad is not ready"}
                                      : AdError{BUSY_ERROR, "another ad is on screen"};
    if (ends.onFailedToShow) ends.onFailedToShow(error);
    return;
  }
  s->shown = true;
  // A new showing ends the last ad's chance of a late reward.
  _lateEarned = nullptr;
  s->onEarned = std::move(onEarned);
  s->ends = std::move(ends);
  _showing = ad;
}

void ScriptedAdsSdk::ShowInterstitial(AdHandle ad, FullScreenAdCallbacks ends) {
  _calls.push_back("ShowInterstitial");
  Show(ad, EAdFormat::Interstitial, nullptr, std::move(ends));
}

void ScriptedAdsSdk::ShowRewarded(AdHandle ad, std::function<void(const AdReward&)> onEarned,
                                  FullScreenAdCallbacks ends) {
  _calls.push_back("ShowRewarded");
  Show(ad, EAdFormat::Rewarded, std::move(onEarned), std::move(ends));
}

std::optional<FullScreenAdCallbacks> ScriptedAdsSdk::EndShowing() {
  // Cleared before the callbacks run, so that they may show the next ad.
  AdHandle ad = std::exchange(_showing, AdHandle{});
  Slot* s = Find(ad);
  if (!s) return std::nullopt;
  // An ad closed without a reward keeps its callback for a late EarnReward; one already rewarded
  // does not, so it is not paid again after the close.
  _lateEarned = s->rewarded ? nullptr : std::exchange(s->onEarned, nullptr);
  s->onEarned = nullptr;
  return std::exchange(s->ends, FullScreenAdCallbacks{});
}

bool ScriptedAdsSdk::EarnReward(const AdReward& reward) {
  Slot* s = Find(_showing);
  if (!s) {
    // Show, CloseAd, EarnReward delivers the reward here once; a second EarnReward returns false.
    std::function<void(const AdReward&)> late = std::exchange(_lateEarned, nullptr);
    if (!late) return false;
    late(reward);
    return true;
  }
  if (s->format != EAdFormat::Rewarded) return false;
  s->rewarded = true;
  // Copied since the callback may destroy the ad; the original stays in place, so a further call
  // while the ad is up pays again.
  std::function<void(const AdReward&)> earned = s->onEarned;
  if (earned) earned(reward);
  return true;
}

bool ScriptedAdsSdk::CloseAd() {
  std::optional<FullScreenAdCallbacks> ends = EndShowing();
  if (!ends) return false;
  if (ends->onClosed) ends->onClosed();
  return true;
}

// The ad stays marked as shown, so another try needs a new load.
bool ScriptedAdsSdk::FailToShow(const AdError& error) {
  std::optional<FullScreenAdCallbacks> ends = EndShowing();
  if (!ends) return false;
  if (ends->onFailedToShow) ends->onFailedToShow(error);
  return true;
}

void ScriptedAdsSdk::DestroyAd(AdHandle ad) {
  _calls.push_back("DestroyAd");
  if (!Find(ad)) return;
  // An ad destroyed on screen ends without onClosed or onFailedToShow: they go with the slot.
  if (_showing == ad) _showing = {};
  _slots.EraseAt(ad.index);
}

}  // namespace engine
