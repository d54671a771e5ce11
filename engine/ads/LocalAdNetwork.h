#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/ads/IAdsSdk.h"
#include "engine/ads/LocalAdSettings.h"
#include "engine/core/SlotMap.h"

namespace engine {

// The desktop's ad network: it really loads and shows ads, made up on the spot, so that the whole
// ad flow can be played and seen. Loads take the settings' delay and bring an ad at the settings'
// fill rate. A banner shows as a strip at the bottom of the screen. A full-screen ad covers the game:
// an interstitial offers its close button after a few seconds; a rewarded video counts down, earns
// its reward when the countdown ends and can be closed at any time (before the end, the reward is
// lost). While a full-screen ad is on screen, game time (the time scale) and sound (the audio
// listener's global pause) stand still; both are given back when it closes. The countdowns run on
// real time and stand still while the application is in the background.
//
// When the settings give a format an expiry, its loaded ads expire that long after their load, as
// real ads do: a full-screen ad not shown by then can no longer be shown, and a banner's strip goes
// until its next load brings a new ad. Ads age on real time, in the background too.
//
// Every callback runs between frames, at the start of the frame after its cause (the network's
// system in EarlyUpdate of the world it was made in), never inside the call that caused it.
// LocalAdOverlay draws what the player sees; the player's close button is Close().
class LocalAdNetwork final : public IAdsSdk {
 public:
  static constexpr int NO_FILL_ERROR = 3;
  static constexpr int NOT_READY_ERROR = 4;
  static constexpr int BUSY_ERROR = 5;
  static constexpr int SHOW_FAILED_ERROR = 6;

  // Made in the current world, whose frames drive it.
  explicit LocalAdNetwork(LocalAdSettings settings = {});
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  // The settings of the tester's file (LocalAdSettings::DefaultPath for `folder`); its errors are
  // logged and the defaults stand in for what could not be read.
  static LocalAdSettings ReadSettings(const std::string& folder);

  const LocalAdSettings& Settings() const { return _settings; }

  // What the player sees.
  struct FullScreenView {
    AdHandle ad;
    EAdFormat format = EAdFormat::Interstitial;
    // Seconds the ad has been on screen.
    float elapsed = 0.0f;
    // Seconds left: of a rewarded video until its reward, of an interstitial until its close button.
    float countdown = 0.0f;
    bool canClose = false;
    bool rewardEarned = false;
    std::uint32_t picture = 0;
    std::string adUnitId;
  };
  struct BannerView {
    AdHandle ad;
    float heightInPixels = 0.0f;
    std::uint32_t picture = 0;
  };
  // The full-screen ad on screen.
  std::optional<FullScreenView> Showing() const;
  // The banner on screen: loaded and shown; the newest such one.
  std::optional<BannerView> VisibleBanner() const;
  // The player presses the close button of the full-screen ad. False when there is none to press
  // (no ad, or an interstitial before its close button appears).
  bool Close();
  // Ads alive (loaded, shown or created banners).
  std::size_t LiveAds() const { return _ads.Size(); }
  // Loads waiting for their delay.
  std::size_t PendingLoads() const { return _loads.size(); }
  // The adaptive banner height for the current screen, in pixels.
  static float AdaptiveBannerHeightInPixels();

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

  const std::vector<std::string>& TestDeviceIds() const { return _testDeviceIds; }

 private:
  struct Ad {
    EAdFormat format = EAdFormat::Banner;
    std::string adUnitId;
    std::uint32_t picture = 0;
    bool loaded = false;  // banners: loaded at least once
    bool shown = false;
    bool visible = false;  // banners
    AdSize size;
    std::uint64_t shownOrder = 0;  // banners: when last shown
    float age = 0.0f;              // seconds of real time since the ad (a banner's latest ad) loaded
    std::function<void()> onBannerLoaded;
    std::function<void(const AdError&)> onBannerLoadFailed;
  };
  struct Load {
    EAdFormat format;
    std::string adUnitId;
    float remaining;
    AdHandle banner;
    LoadCallback done;
  };
  struct Show {
    AdHandle ad;
    EAdFormat format;
    float elapsed = 0.0f;
    bool earned = false;
    std::function<void(const AdReward&)> onEarned;
    FullScreenAdCallbacks ends;
    float savedTimeScale = 1.0f;
    bool savedAudioPause = false;
  };

  void Step();
  // The loaded ad has been kept longer than its format's expireAfter.
  bool Expired(const Ad& ad) const;
  void FinishLoad(Load& load);
  void BeginShow(AdHandle ad, EAdFormat format, std::function<void(const AdReward&)> onEarned,
                 FullScreenAdCallbacks ends);
  // Takes the showing ad off the screen and gives back game time and sound.
  std::optional<Show> EndShow();
  void Later(std::function<void()> event);
  bool Draw(float rate);
  Ad* Find(AdHandle ad);
  const Ad* Find(AdHandle ad) const;
  const LocalAdFormatSettings& FormatSettings(EAdFormat format) const;

  LocalAdSettings _settings;
  std::mt19937 _random;
  SlotMap<Ad> _ads;
  std::vector<Load> _loads;
  std::optional<Show> _show;
  std::vector<std::function<void()>> _events;
  std::vector<std::string> _testDeviceIds;
  std::uint64_t _bannerOrder = 0;
  // Cleared when the network goes, so that the system it added to its world does nothing after.
  std::shared_ptr<LocalAdNetwork*> _self;
  std::uint64_t _worldId = 0;
};

}  // namespace engine
