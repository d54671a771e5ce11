#pragma once
#include <memory>

#include "engine/ads/IConsentService.h"

namespace engine {

// The platform's consent step: one access point for the program, one back end per engine world.
// Unless another is set in that world, the back end is NoAdsConsent. Main thread only.
class Consent {
 public:
  static IConsentService& Service();
  // Puts `service` in place and hands back the one it replaces; none puts the default back.
  static std::unique_ptr<IConsentService> SetService(std::unique_ptr<IConsentService> service);
};

}  // namespace engine
