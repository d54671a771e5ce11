/*
 * Keeps one consent back end per engine world, in a slot that Service fills on demand with
 * NoAdsConsent.
 */
#include "engine/ads/Consent.h"

#include "engine/ads/NoAdsConsent.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct ConsentState {
  std::unique_ptr<IConsentService> service;
};
ConsentState& S() { return World::Current().Get<ConsentState>(); }
}  // namespace

IConsentService& Consent::Service() {
  ConsentState& s = S();
  if (!s.service) s.service = std::make_unique<NoAdsConsent>();
  return *s.service;
}

std::unique_ptr<IConsentService> Consent::SetService(std::unique_ptr<IConsentService> service) {
  ConsentState& s = S();
  // Ownership of the replaced service passes to the caller; dropping the result destroys it.
  std::unique_ptr<IConsentService> previous = std::move(s.service);
  s.service = std::move(service);
  return previous;
}

}  // namespace engine
