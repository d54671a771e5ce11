#pragma once
#include <memory>

#include "engine/ads/IAdsSdk.h"

namespace engine {

// The platform's ads service: one access point for the program, one back end per engine world. Its
// back end is, unless another is set in that world, the no-ads back end. Choose the back end before
// the first client starts: clients keep the ads they loaded from it. Main thread only.
class Ads {
 public:
  static IAdsSdk& Sdk();
  // Puts `sdk` in place and hands back the one it replaces; none puts the no-ads back end back.
  static std::unique_ptr<IAdsSdk> SetSdk(std::unique_ptr<IAdsSdk> sdk);
};

}  // namespace engine
