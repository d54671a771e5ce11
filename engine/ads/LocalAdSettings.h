#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// How the local ad network behaves for one ad format: the share of loads that bring an ad, the
// seconds a load takes, the share of showings that fail before the ad is seen, and the seconds a
// loaded ad keeps before it expires and can no longer be shown (0: it never expires).
struct LocalAdFormatSettings {
  float fillRate = 1.0f;
  float loadDelay = 0.5f;
  float failToShowRate = 0.0f;
  float expireAfter = 0.0f;
};

// The local ad network's settings, read from a JSON file a tester may write (see docs/ads.md):
//
//   { "seed": 7, "consentRequired": true,
//     "banner": { "fillRate": 1, "loadDelay": 0.5, "expireAfter": 0, "height": 0 },
//     "interstitial": { "fillRate": 1, "loadDelay": 1, "failToShowRate": 0, "expireAfter": 0,
//                       "closeAfter": 3 },
//     "rewarded": { "fillRate": 1, "loadDelay": 1, "failToShowRate": 0, "expireAfter": 0,
//                   "duration": 15, "rewardAfterClose": false, "rewardAmount": 1 } }
//
// Every member is optional. Times are seconds of real time; rates are shares from 0 to 1.
struct LocalAdSettings {
  // The seed of the network's own generator (fill and failure draws, ad pictures).
  std::uint32_t seed = 1;
  // The player is where a consent choice must be asked: the consent form shows until answered.
  bool consentRequired = true;

  LocalAdFormatSettings banner{1.0f, 0.5f, 0.0f};
  // The banner's height in density-independent pixels; 0 is the adaptive height for the width.
  float bannerHeight = 0.0f;

  LocalAdFormatSettings interstitial{1.0f, 1.0f, 0.0f};
  // Seconds before an interstitial offers its close button.
  float interstitialCloseAfter = 3.0f;

  LocalAdFormatSettings rewarded{1.0f, 1.0f, 0.0f};
  // Length of a rewarded video: the reward is earned when its countdown ends.
  float rewardedDuration = 15.0f;
  // The network reports the reward just after the close instead of just before it.
  bool rewardAfterClose = false;
  double rewardAmount = 1.0;

  // `$XDG_CONFIG_HOME/<folder>/ads.json` when that variable holds an absolute path, else
  // `~/.config/<folder>/ads.json`; `folder` is the program's user data folder name ("highnoon").
  static std::filesystem::path DefaultPath(const std::string& folder);

  // Reads `text`. A member of the wrong type or out of range is reported in `errors` (one line
  // each, naming the member) and keeps its default; unknown members are reported too. A text that
  // is no JSON object, or holds a NUL byte anywhere, gives the defaults and one error.
  static LocalAdSettings Parse(const std::string& text, std::vector<std::string>& errors);
  // Reads the file at `path`; a missing file gives the defaults without an error, an unreadable or
  // malformed one gives the defaults (or what could be read) and its errors, each naming the file.
  static LocalAdSettings Load(const std::filesystem::path& path, std::vector<std::string>& errors);
};

}  // namespace engine
