#pragma once
#include <functional>
#include <optional>

#include "engine/ads/AdsTypes.h"

namespace engine {

// The platform's user-consent step, asked before any ad request. One back end per file: the
// consent of a build without an ad network (NoAdsConsent), the local ad network's consent form
// (LocalConsent), the phone's consent module, and the scriptable double of the tests. The operations
// are listed in the order a client uses them.
//
// Each callback runs on the main thread, once per request.
class IConsentService {
 public:
  using ErrorCallback = std::function<void(const std::optional<AdError>& error)>;

  virtual ~IConsentService() = default;

  // Refreshes what the module knows of the player's region and choice: the under-age tag, and the
  // hashed ids of devices that see the form as in a consent region.
  virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ErrorCallback done) = 0;
  // Shows the consent form when the player must answer one; calls back after it was dismissed, or
  // at once when none was needed.
  virtual void LoadAndShowConsentFormIfRequired(ErrorCallback done) = 0;
  // The stored consent allows ad requests.
  virtual bool CanRequestAds() const = 0;
  // The player is where a consent choice is asked, so the game must offer a way to change it.
  virtual bool IsPrivacyOptionsRequired() const = 0;
  // Forgets the stored consent; the next update asks the player again where consent is required.
  virtual void ResetConsent() = 0;
};

}  // namespace engine
