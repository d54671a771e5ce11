/*
 * Each load request waits in a list until the per-frame Step has counted down its delay, then a
 * random draw decides between a new ad and a no-fill error. Ads live in a slot map and callers
 * hold only index and generation handles, so every entry point looks its ad up again before use.
 * At most one full-screen show exists at a time: BeginShow stops game time and sound, and EndShow
 * restores them for Close, DestroyAd and the destructor. Answers to show, close and initialize
 * calls are queued and run by the next Step, while load answers run directly from the Step that
 * finishes the load.
 */
#include "engine/ads/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ads/LocalAdOverlay.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Sums of frame times are a little off; a wait this close to its end is over.
constexpr float TIME_EPSILON = 1e-4f;
}  // namespace

// The seed is read from the member, since the argument has been moved from by then; this relies on
// _settings being declared before _random. The same seed and the same sequence of calls give the
// same fills and pictures.
LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings)
    : _settings(std::move(settings)),
      _random(_settings.seed),
      _self(std::make_shared<LocalAdNetwork*>(this)),
      _worldId(World::Current().Id()) {
  // The system stays with the player loop and can outlive the network, so it holds a weak pointer
  // and checks it each frame instead of capturing this.
  std::weak_ptr<LocalAdNetwork*> self = _self;
  PlayerLoop::AddSystem(EPlayerLoopPhase::EarlyUpdate, [self] {
    if (auto s = self.lock(); s && *s) (*s)->Step();
  });
}

// Clearing the pointer first turns the registered system into a no-op. The show is ended only
// while the network's own world is current, as EndShow writes to whatever clock and listener are
// current.
LocalAdNetwork::~LocalAdNetwork() {
  *_self = nullptr;
  // Gone in the middle of an ad: its world gets its clock and sound back.
  if (_show && World::Current().Id() == _worldId) EndShow();
}

LocalAdSettings LocalAdNetwork::ReadSettings(const std::string& folder) {
  std::vector<std::string> errors;
  std::filesystem::path path = LocalAdSettings::DefaultPath(folder);
  LocalAdSettings settings = LocalAdSettings::Load(path, errors);
  for (const std::string& e : errors) Log::Error("local ad network settings: {}", e);
  return settings;
}

// The generation is part of the lookup, so a handle kept after its ad was destroyed gives null
// even when the slot has been used again.
LocalAdNetwork::Ad* LocalAdNetwork::Find(AdHandle ad) { return _ads.Find({ad.index, ad.generation}); }
const LocalAdNetwork::Ad* LocalAdNetwork::Find(AdHandle ad) const { return _ads.Find({ad.index, ad.generation}); }

const LocalAdFormatSettings& LocalAdNetwork::FormatSettings(EAdFormat format) const {
  switch (format) {
    case EAdFormat::Banner:
      return _settings.banner;
    case EAdFormat::Interstitial:
      return _settings.interstitial;
    case EAdFormat::Rewarded:
      return _settings.rewarded;
  }
  return _settings.banner;
}

// True with probability rate. Rates at or beyond 0 and 1 are answered without taking a random
// number, so moving a rate to such a bound also shifts the later draws of a seeded run.
bool LocalAdNetwork::Draw(float rate) {
  if (rate >= 1.0f) return true;
  if (rate <= 0.0f) return false;
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(_random) < rate;
}

void LocalAdNetwork::Later(std::function<void()> event) { _events.push_back(std::move(event)); }

// An expireAfter of 60 ends the ad at age 60; zero or less means it never expires.
bool LocalAdNetwork::Expired(const Ad& ad) const {
  float expireAfter = FormatSettings(ad.format).expireAfter;
  return ad.loaded && expireAfter > 0.0f && ad.age >= expireAfter - TIME_EPSILON;
}

// The frame step: the answers due, then the loaded ads age, and the loads and the showing ad
// advance, on real time.

void LocalAdNetwork::Step() {
  // The list is swapped out before it runs, so an event queued by one of these callbacks waits for
  // the next frame and the loop never walks a vector that is growing.
  std::vector<std::function<void()>> due = std::exchange(_events, {});
  for (auto& event : due) event();

  float dt = Time::UnscaledDeltaTime();
  // Ageing comes before the loads finish, so an ad loaded in this step starts at age 0 and not at
  // one frame.
  for (std::uint32_t i = 0; i < _ads.SlotCount(); ++i)
    if (_ads.IsUsed(i) && _ads.At(i).loaded) _ads.At(i).age += dt;
  for (std::size_t i = 0; i < _loads.size();) {
    _loads[i].remaining -= dt;
    if (_loads[i].remaining > TIME_EPSILON) {
      ++i;
      continue;
    }
    // The load leaves the list before its callback runs, because that callback may add or remove
    // loads. For the same reason the loop goes by index and reads the size again on each turn.
    Load load = std::move(_loads[i]);
    _loads.erase(_loads.begin() + static_cast<std::ptrdiff_t>(i));
    FinishLoad(load);
  }

  // Only the show stops while the application is paused; the ageing and load delays above go on.
  if (_show && !Application::IsPaused()) {
    _show->elapsed += dt;
    if (_show->format == EAdFormat::Rewarded && !_show->earned &&
        _show->elapsed >= _settings.rewardedDuration - TIME_EPSILON)
      _show->earned = true;
  }
}

void LocalAdNetwork::FinishLoad(Load& load) {
  bool filled = Draw(FormatSettings(load.format).fillRate);
  AdError noFill{NO_FILL_ERROR, "no ad to show"};
  if (load.format == EAdFormat::Banner) {
    Ad* banner = Find(load.banner);
    if (!banner) return;
    // A failed reload leaves loaded, age and picture alone, so a banner that already had an ad
    // keeps it until it expires.
    if (filled) {
      banner->loaded = true;
      banner->age = 0.0f;
      banner->picture = static_cast<std::uint32_t>(_random());
      // The callback is copied out before the call, since it may destroy this banner and with it
      // the stored function. The banner pointer must not be used after the call.
      if (auto done = banner->onBannerLoaded) done();
    } else if (auto failed = banner->onBannerLoadFailed) {
      failed(noFill);
    }
    return;
  }
  if (!filled) {
    if (load.done) load.done(AdHandle{}, noFill);
    return;
  }
  SlotId id = _ads.Emplace();
  Ad& ad = _ads.At(id.index);
  ad.format = load.format;
  ad.adUnitId = load.adUnitId;
  ad.loaded = true;
  ad.picture = static_cast<std::uint32_t>(_random());
  AdHandle handle{id.index, id.generation};
  // The caller owns the ad from here on: it stays in the slot map, even after being shown and
  // closed, until DestroyAd.
  if (load.done)
    load.done(handle, std::nullopt);
  else
    _ads.EraseAt(handle.index);  // nobody to hold it
}

// Start.

void LocalAdNetwork::SetEventsOnMainThread(bool) {
  // Everything already runs on the main thread, between frames.
}

void LocalAdNetwork::SetTestDeviceIds(const std::vector<std::string>& hashedIds) { _testDeviceIds = hashedIds; }

void LocalAdNetwork::Initialize(std::function<void()> done) {
  if (done) Later(std::move(done));
}

// Banners.

AdHandle LocalAdNetwork::CreateBanner(const std::string& adUnitId, AdSize size, EBannerPosition,
                                      std::function<void()> onLoaded,
                                      std::function<void(const AdError&)> onLoadFailed) {
  SlotId id = _ads.Emplace();
  Ad& ad = _ads.At(id.index);
  ad.format = EAdFormat::Banner;
  ad.adUnitId = adUnitId;
  ad.size = size;
  ad.onBannerLoaded = std::move(onLoaded);
  ad.onBannerLoadFailed = std::move(onLoadFailed);
  return {id.index, id.generation};
}

void LocalAdNetwork::LoadBanner(AdHandle banner) {
  Ad* ad = Find(banner);
  if (!ad || ad->format != EAdFormat::Banner) return;
  // Each call queues its own load, so two calls in a row bring two answers and the later success
  // replaces the picture.
  _loads.push_back({EAdFormat::Banner, ad->adUnitId, _settings.banner.loadDelay, banner, nullptr});
}

void LocalAdNetwork::ShowBanner(AdHandle banner) {
  Ad* ad = Find(banner);
  if (!ad || ad->format != EAdFormat::Banner) return;
  ad->visible = true;
  // The counter is raised before it is stored, so showing a banner again puts it ahead of all
  // those shown earlier.
  ad->shownOrder = ++_bannerOrder;
  LocalAdOverlay::Ensure();
}

void LocalAdNetwork::HideBanner(AdHandle banner) {
  if (Ad* ad = Find(banner); ad && ad->format == EAdFormat::Banner) ad->visible = false;
}

// The height is the width in density-independent units divided by 6.4, kept within 50 to 90. At
// 1080 pixels and 480 dpi the density is 3 and the width 360, so 56.25 rounds to 56 and gives 168
// pixels.
float LocalAdNetwork::AdaptiveBannerHeightInPixels() {
  float density = std::max(Screen::Dpi(), 1.0f) / 160.0f;
  float widthDp = static_cast<float>(Screen::Width()) / density;
  float heightDp = std::clamp(std::round(widthDp / 6.4f), 50.0f, 90.0f);
  return std::round(heightDp * density);
}

float LocalAdNetwork::GetBannerHeightInPixels(AdHandle banner) const {
  const Ad* ad = Find(banner);
  if (!ad || ad->format != EAdFormat::Banner) return 0.0f;
  if (_settings.bannerHeight > 0.0f) return std::round(_settings.bannerHeight * std::max(Screen::Dpi(), 1.0f) / 160.0f);
  return AdaptiveBannerHeightInPixels();
}

std::optional<LocalAdNetwork::BannerView> LocalAdNetwork::VisibleBanner() const {
  std::optional<BannerView> view;
  std::uint64_t newest = 0;
  for (std::uint32_t i = 0; i < _ads.SlotCount(); ++i) {
    if (!_ads.IsUsed(i)) continue;
    const Ad& ad = _ads.At(i);
    // Once the newest banner is hidden or expires, an older one that is still visible takes its
    // place.
    if (ad.format != EAdFormat::Banner || !ad.loaded || Expired(ad) || !ad.visible || ad.shownOrder < newest) continue;
    newest = ad.shownOrder;
    SlotId id = _ads.IdAt(i);
    AdHandle handle{id.index, id.generation};
    view = BannerView{handle, GetBannerHeightInPixels(handle), ad.picture};
  }
  return view;
}

// Full-screen ads.

void LocalAdNetwork::LoadInterstitial(const std::string& adUnitId, LoadCallback done) {
  // No ad exists yet, so the load carries an empty handle; the slot is made in FinishLoad, and
  // only on a fill.
  _loads.push_back({EAdFormat::Interstitial, adUnitId, _settings.interstitial.loadDelay, {}, std::move(done)});
}

void LocalAdNetwork::LoadRewarded(const std::string& adUnitId, LoadCallback done) {
  _loads.push_back({EAdFormat::Rewarded, adUnitId, _settings.rewarded.loadDelay, {}, std::move(done)});
}

bool LocalAdNetwork::CanShowAd(AdHandle ad) const {
  const Ad* a = Find(ad);
  // A banner shows again and again; a full-screen ad once.
  return a && a->loaded && !Expired(*a) && (a->format == EAdFormat::Banner || !a->shown);
}

void LocalAdNetwork::ShowInterstitial(AdHandle ad, FullScreenAdCallbacks ends) {
  BeginShow(ad, EAdFormat::Interstitial, nullptr, std::move(ends));
}

void LocalAdNetwork::ShowRewarded(AdHandle ad, std::function<void(const AdReward&)> onEarned,
                                  FullScreenAdCallbacks ends) {
  BeginShow(ad, EAdFormat::Rewarded, std::move(onEarned), std::move(ends));
}

void LocalAdNetwork::BeginShow(AdHandle ad, EAdFormat format, std::function<void(const AdReward&)> onEarned,
                               FullScreenAdCallbacks ends) {
  Ad* a = Find(ad);
  std::optional<AdError> error;
  // The ad already on screen has its shown flag set, so showing it again ends here as not ready,
  // not as busy.
  if (!a || a->format != format || !CanShowAd(ad)) {
    error = AdError{NOT_READY_ERROR, "the ad is not ready"};
  } else if (_show) {
    // The shown flag stays unset on this path, so the refused ad can be tried again later.
    error = AdError{BUSY_ERROR, "another ad is on screen"};
  } else {
    a->shown = true;  // an ad is shown once, also when the showing fails
    // The failure rate is turned into a success rate: 0.25 gives a draw against 0.75.
    if (!Draw(1.0f - FormatSettings(format).failToShowRate))
      error = AdError{SHOW_FAILED_ERROR, "the ad could not be shown"};
  }
  if (error) {
    if (ends.onFailedToShow) Later([failed = std::move(ends.onFailedToShow), e = *error] { failed(e); });
    return;
  }
  Show show;
  show.ad = ad;
  show.format = format;
  show.onEarned = std::move(onEarned);
  show.ends = std::move(ends);
  // Saved before the ad stops them, so a game that was already paused or muted is still so after
  // the ad.
  show.savedTimeScale = Time::TimeScale();
  show.savedAudioPause = AudioListener::Pause();
  _show = std::move(show);
  Time::SetTimeScale(0.0f);
  AudioListener::SetPause(true);
  LocalAdOverlay::Ensure();
}

std::optional<LocalAdNetwork::Show> LocalAdNetwork::EndShow() {
  std::optional<Show> show = std::exchange(_show, std::nullopt);
  if (!show) return show;
  // What the game changed meanwhile stays; what the ad stopped starts again.
  if (Time::TimeScale() == 0.0f) Time::SetTimeScale(show->savedTimeScale);
  if (AudioListener::Pause()) AudioListener::SetPause(show->savedAudioPause);
  return show;
}

std::optional<LocalAdNetwork::FullScreenView> LocalAdNetwork::Showing() const {
  if (!_show) return std::nullopt;
  const Ad* a = Find(_show->ad);
  FullScreenView v;
  v.ad = _show->ad;
  v.format = _show->format;
  v.elapsed = _show->elapsed;
  v.rewardEarned = _show->earned;
  if (_show->format == EAdFormat::Rewarded) {
    v.countdown = std::max(0.0f, _settings.rewardedDuration - _show->elapsed);
    v.canClose = true;
  } else {
    v.countdown = std::max(0.0f, _settings.interstitialCloseAfter - _show->elapsed);
    // With a wait of 5 seconds the button comes at 4.9999, when the countdown may still hold a
    // tiny remainder. Test canClose, not a countdown of zero.
    v.canClose = _show->elapsed >= _settings.interstitialCloseAfter - TIME_EPSILON;
  }
  if (a) {
    v.picture = a->picture;
    v.adUnitId = a->adUnitId;
  }
  return v;
}

bool LocalAdNetwork::Close() {
  std::optional<FullScreenView> view = Showing();
  if (!view || !view->canClose) return false;
  std::optional<Show> show = EndShow();
  std::function<void()> closed = std::move(show->ends.onClosed);
  std::function<void()> earned;
  if (show->earned && show->onEarned)
    earned = [onEarned = std::move(show->onEarned), reward = AdReward{"reward", _settings.rewardAmount}] {
      onEarned(reward);
    };
  // The callbacks are moved into the event, so they still run if the ad is destroyed before the
  // next frame. With rewardAfterClose false the order is reward, then closed; with true it is
  // reversed. A rewarded ad closed early queues only the closed callback.
  Later([closed = std::move(closed), earned = std::move(earned), after = _settings.rewardAfterClose] {
    if (earned && !after) earned();
    if (closed) closed();
    if (earned && after) earned();
  });
  return true;
}

void LocalAdNetwork::DestroyAd(AdHandle ad) {
  if (!Find(ad)) return;
  if (_show && _show->ad == ad) EndShow();  // taken off the screen without a word
  // A banner's waiting loads go with it, so neither of its load callbacks comes after this call.
  _loads.erase(std::remove_if(_loads.begin(), _loads.end(), [&](const Load& l) { return l.banner == ad; }),
               _loads.end());
  _ads.EraseAt(ad.index);
}

}  // namespace engine
