/*
 * Keeps one ads back end per engine world, making the no-ads one when Sdk finds none.
 */
#include "engine/ads/Ads.h"

#include "engine/ads/NoAdsSdk.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct AdsState {
  std::unique_ptr<IAdsSdk> sdk;
};
AdsState& S() { return World::Current().Get<AdsState>(); }
}  // namespace

IAdsSdk& Ads::Sdk() {
  AdsState& s = S();
  if (!s.sdk) s.sdk = std::make_unique<NoAdsSdk>();
  return *s.sdk;
}

std::unique_ptr<IAdsSdk> Ads::SetSdk(std::unique_ptr<IAdsSdk> sdk) {
  AdsState& s = S();
  // Null while the slot is empty; ownership passes to the caller.
  std::unique_ptr<IAdsSdk> previous = std::move(s.sdk);
  s.sdk = std::move(sdk);
  return previous;
}

}  // namespace engine
