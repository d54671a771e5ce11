/*
 * Reports success for both consent steps before the call returns; an empty callback is skipped.
 */
#include "engine/ads/NoAdsConsent.h"

namespace engine {

void NoAdsConsent::RequestConsentInfoUpdate(const ConsentRequestParameters&, ErrorCallback done) {
  if (done) done(std::nullopt);
}

void NoAdsConsent::LoadAndShowConsentFormIfRequired(ErrorCallback done) {
  if (done) done(std::nullopt);
}

}  // namespace engine
