#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/IAdsSdk.h"
#include "engine/core/SlotMap.h"

namespace engine {

// An ads back end for tests, driven by the test itself. The start answers at once; loads wait until
// the test fills or fails them; a shown ad stays on screen until the test earns its reward, closes
// it or makes it fail to show. Every answer runs inside the test's call, as the real callbacks run
// between frames. Operations are recorded by name in the order they were asked. Its consent side
// is ScriptedConsent.
class ScriptedAdsSdk final : public IAdsSdk {
 public:
  static constexpr int NOT_READY_ERROR = 2;
  static constexpr int BUSY_ERROR = 3;

  // The script.
  void SetBannerHeightInPixels(float pixels) { _bannerHeight = pixels; }

  // Loads waiting for an answer.
  std::size_t PendingLoads(EAdFormat format) const;
  // Answers the oldest waiting load of `format` with a new ad; none when no load waits.
  AdHandle FillLoad(EAdFormat format);
  // Answers the oldest waiting load of `format` with `error`; false when no load waits.
  bool FailLoad(EAdFormat format, const AdError& error = {0, "no fill"});
  // Makes a loaded ad unshowable, as an ad that was held too long; a banner until its next filled load.
  void Expire(AdHandle ad);

  // The full-screen ad on screen, or none.
  AdHandle Showing() const { return _showing; }
  // The showing rewarded ad grants `reward`; it stays on screen. Right after a rewarded ad closed
  // without one, this is the network's late report of the reward for it, once. False otherwise.
  bool EarnReward(const AdReward& reward = {"reward", 1.0});
  // The player closes the showing ad. False when none is showing.
  bool CloseAd();
  // The showing ad fails before it was seen. False when none is showing.
  bool FailToShow(const AdError& error = {0, "show failed"});

  // Banners: the newest one created, loads waiting, answers, and what the player sees.
  AdHandle LastBanner() const { return _lastBanner; }
  std::size_t PendingBannerLoads(AdHandle banner) const;
  bool FillBanner(AdHandle banner);
  bool FailBanner(AdHandle banner, const AdError& error = {0, "no fill"});
  bool IsBannerVisible(AdHandle banner) const;

  // What was asked.
  const std::vector<std::string>& Calls() const { return _calls; }
  const std::vector<std::string>& TestDeviceIds() const { return _testDeviceIds; }
  bool EventsOnMainThread() const { return _eventsOnMainThread; }
  bool IsInitialized() const { return _initialized; }
  std::size_t LiveAds() const;
  const std::string* AdUnitId(AdHandle ad) const;

  // IAdsSdk
  void SetEventsOnMainThread(bool onMainThread) override;
  void SetTestDeviceIds(const std::vector<std::string>& hashedIds) override;
  void Initialize(std::function<void()> done) override;
  AdHandle CreateBanner(const std::string& adUnitId, AdSize size, EBannerPosition position,
                        std::function<void()> onLoaded, std::function<void(const AdError&)> onLoadFailed) override;
  void LoadBanner(AdHandle banner) override;
  void ShowBanner(AdHandle banner) override;
  void HideBanner(AdHandle banner) override;
  float GetBannerHeightInPixels(AdHandle banner) const override;
  void LoadInterstitial(const std::string& adUnitId, LoadCallback done) override;
  void LoadRewarded(const std::string& adUnitId, LoadCallback done) override;
  bool CanShowAd(AdHandle ad) const override;
  void ShowInterstitial(AdHandle ad, FullScreenAdCallbacks ends) override;
  void ShowRewarded(AdHandle ad, std::function<void(const AdReward&)> onEarned, FullScreenAdCallbacks ends) override;
  void DestroyAd(AdHandle ad) override;

 private:
  struct Slot {
    EAdFormat format = EAdFormat::Banner;
    std::string adUnitId;
    bool shown = false;
    bool rewarded = false;
    bool expired = false;
    bool filled = false;  // banners: a load brought an ad
    bool visible = false;
    int pendingBannerLoads = 0;
    std::function<void()> onBannerLoaded;
    std::function<void(const AdError&)> onBannerLoadFailed;
    std::function<void(const AdReward&)> onEarned;
    FullScreenAdCallbacks ends;
  };
  struct PendingLoad {
    EAdFormat format;
    std::string adUnitId;
    LoadCallback done;
  };

  AdHandle NewAd(EAdFormat format, const std::string& adUnitId);
  Slot* Find(AdHandle ad);
  const Slot* Find(AdHandle ad) const;
  std::optional<PendingLoad> TakeLoad(EAdFormat format);
  void Show(AdHandle ad, EAdFormat format, std::function<void(const AdReward&)> onEarned, FullScreenAdCallbacks ends);
  // Ends the showing ad and hands back its callbacks.
  std::optional<FullScreenAdCallbacks> EndShowing();

  float _bannerHeight = 0.0f;

  SlotMap<Slot> _slots;
  std::deque<PendingLoad> _pendingLoads;
  AdHandle _showing;
  AdHandle _lastBanner;
  // The reward callback of the rewarded ad that closed last without a reward.
  std::function<void(const AdReward&)> _lateEarned;

  std::vector<std::string> _calls;
  std::vector<std::string> _testDeviceIds;
  bool _eventsOnMainThread = false;
  bool _initialized = false;
};

}  // namespace engine
