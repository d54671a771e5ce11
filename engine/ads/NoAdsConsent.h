#pragma once
#include "engine/ads/IConsentService.h"

namespace engine {

// The consent of a build without an ad network: there is nothing to ask, the steps succeed at once,
// and ad requests are never allowed.
class NoAdsConsent final : public IConsentService {
 public:
  void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ErrorCallback done) override;
  void LoadAndShowConsentFormIfRequired(ErrorCallback done) override;
  bool CanRequestAds() const override { return false; }
  bool IsPrivacyOptionsRequired() const override { return false; }
  void ResetConsent() override {}
};

}  // namespace engine
