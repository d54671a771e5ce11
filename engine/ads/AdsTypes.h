#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The records an ads back end takes and reports.

// One ad of the back end: a banner, an interstitial or a rewarded ad. An index plus the generation
// of its slot; generation 0 is none, and a destroyed ad's handle never names another ad.
struct AdHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool IsNone() const { return generation == 0; }
  constexpr bool operator==(const AdHandle&) const = default;
};

enum class EAdFormat { Banner, Interstitial, Rewarded };

struct AdError {
  int code = 0;
  std::string message;
};

// What the player earned by watching a rewarded ad.
struct AdReward {
  std::string type;
  double amount = 0.0;
};

enum class EBannerPosition { Top, Bottom };

// A banner's size in density-independent pixels. Adaptive banners take the height the network
// chooses for the width and the current orientation.
struct AdSize {
  static constexpr int FULL_WIDTH = -1;

  int width = FULL_WIDTH;
  int height = 0;
  bool adaptive = true;

  static AdSize AnchoredAdaptive(int width = FULL_WIDTH) { return {width, 0, true}; }
};

// The request of a consent-information update.
struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  // Hashed ids of devices that see the consent form as in a consent region, for testing.
  std::vector<std::string> testDeviceHashedIds;
};

// The ends of one showing of a full-screen ad; each may be empty.
struct FullScreenAdCallbacks {
  std::function<void()> onClosed;
  std::function<void(const AdError&)> onFailedToShow;
};

}  // namespace engine
