/*
 * Keeps one ads back end for the whole process, made on first use.
 */
#include "engine/services/Ads.h"

#include "engine/services/NoAdsSdk.h"

namespace engine {

std::unique_ptr<IAdsSdk> Ads::_sdk;

IAdsSdk& Ads::Sdk() {
  if (!_sdk) _sdk = std::make_unique<NoAdsSdk>();
  return *_sdk;
}

std::unique_ptr<IAdsSdk> Ads::SetSdk(std::unique_ptr<IAdsSdk> sdk) {
  std::unique_ptr<IAdsSdk> previous = std::move(_sdk);
  // After a null here, the next Sdk() builds a NoAdsSdk.
  _sdk = std::move(sdk);
  return previous;
}

}  // namespace engine
