/*
 * Answers full-screen loads and shows with one shared failure before the call returns, so callers
 * reach their no-ad path without waiting.
 */
#include "engine/ads/NoAdsSdk.h"

namespace engine {

AdError NoAdsSdk::NoNetwork() { return {NO_NETWORK_ERROR, "this build has no ad network"}; }

void NoAdsSdk::Initialize(std::function<void()> done) {
  if (done) done();
}

// Neither callback is called; the empty handle is the only answer.
AdHandle NoAdsSdk::CreateBanner(const std::string&, AdSize, EBannerPosition, std::function<void()>,
                                std::function<void(const AdError&)>) {
  return {};
}

void NoAdsSdk::LoadInterstitial(const std::string&, LoadCallback done) {
  if (done) done(AdHandle{}, NoNetwork());
}

void NoAdsSdk::LoadRewarded(const std::string&, LoadCallback done) {
  if (done) done(AdHandle{}, NoNetwork());
}

void NoAdsSdk::ShowInterstitial(AdHandle, FullScreenAdCallbacks ends) {
  if (ends.onFailedToShow) ends.onFailedToShow(NoNetwork());
}

// onEarned is dropped uncalled, so no reward is given.
void NoAdsSdk::ShowRewarded(AdHandle, std::function<void(const AdReward&)>, FullScreenAdCallbacks ends) {
  if (ends.onFailedToShow) ends.onFailedToShow(NoNetwork());
}

}  // namespace engine
