/*
 * Checks the advertising interface against back ends that need no network: a scripted one whose
 * loads the test answers by hand, and the default pair that serves no ads. Ads::Sdk() answers for
 * the current world, so the tests that call it create a World first. Outcomes are collected as
 * words in one list, which makes a missing, doubled or misplaced callback show up in a single
 * comparison.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/ads/Consent.h"
#include "engine/ads/NoAdsConsent.h"
#include "engine/ads/NoAdsSdk.h"
#include "engine/ads/testing/ScriptedAdsSdk.h"
#include "engine/core/World.h"

using namespace engine;

TEST(AdsSdkTest, AStaleHandleNamesNoAdAfterItsSlotWasReused) {
  ScriptedAdsSdk sdk;
  sdk.LoadRewarded("first", nullptr);
  AdHandle first = sdk.FillLoad(EAdFormat::Rewarded);
  ASSERT_TRUE(sdk.CanShowAd(first));
  sdk.DestroyAd(first);
  sdk.LoadRewarded("second", nullptr);
  AdHandle second = sdk.FillLoad(EAdFormat::Rewarded);
  // Without the same index the old handle would merely point at an empty slot, and the checks
  // below would not show that two ads in one slot are told apart.
  EXPECT_EQ(second.index, first.index) << "the slot is reused";
  EXPECT_FALSE(sdk.CanShowAd(first));
  EXPECT_EQ(sdk.AdUnitId(first), nullptr);
  EXPECT_EQ(*sdk.AdUnitId(second), "second");

  std::vector<std::string> ends;
  FullScreenAdCallbacks callbacks{[&] { ends.push_back("closed"); },
                                  [&](const AdError& e) { ends.push_back(e.message); }};
  // No frame is stepped before the list is compared, so the scripted back end has to report the
  // failure inside this call.
  sdk.ShowRewarded(first, nullptr, callbacks);
  EXPECT_EQ(ends, (std::vector<std::string>{"the ad is not ready"}));
  EXPECT_TRUE(sdk.CanShowAd(second)) << "the stale handle touched nothing";
}

TEST(AdsSdkTest, WithoutANetworkConsentPassesAdsAreNeverAllowedAndEveryRequestEndsAtOnce) {
  World world;
  IAdsSdk& sdk = Ads::Sdk();
  ASSERT_NE(dynamic_cast<NoAdsSdk*>(&sdk), nullptr) << "the default back end";
  IConsentService& consent = Consent::Service();
  ASSERT_NE(dynamic_cast<NoAdsConsent*>(&consent), nullptr) << "the default consent step";

  std::vector<std::string> heard;
  auto errorText = [&](const std::optional<AdError>& e) { heard.push_back(e ? e->message : "ok"); };
  consent.RequestConsentInfoUpdate({}, errorText);
  consent.LoadAndShowConsentFormIfRequired(errorText);
  EXPECT_FALSE(consent.CanRequestAds());
  EXPECT_FALSE(consent.IsPrivacyOptionsRequired());
  sdk.Initialize([&] { heard.push_back("initialised"); });
  auto loaded = [&](AdHandle ad, const std::optional<AdError>& e) {
    // Both signs of a failed load are needed, a none handle and an error; one without the other is
    // noted as "ad" and fails the comparison at the end.
    heard.push_back(ad.IsNone() && e ? "no ad" : "ad");
  };
  sdk.LoadInterstitial("", loaded);
  sdk.LoadRewarded("", loaded);
  AdHandle banner = sdk.CreateBanner("", AdSize::AnchoredAdaptive(), EBannerPosition::Bottom, nullptr, nullptr);
  EXPECT_TRUE(banner.IsNone());
  EXPECT_EQ(sdk.GetBannerHeightInPixels(banner), 0.0f);
  FullScreenAdCallbacks ends{[&] { heard.push_back("closed"); }, [&](const AdError&) { heard.push_back("failed"); }};
  sdk.ShowInterstitial({}, ends);
  sdk.ShowRewarded(
      {}, [&](const AdReward&) { heard.push_back("reward"); }, ends);
  // The words stand in the order of the calls above: two consent answers, the start, two loads,
  // two showings. Neither "closed" nor "reward" may appear, since no ad was seen.
  EXPECT_EQ(heard, (std::vector<std::string>{"ok", "ok", "initialised", "no ad", "no ad", "failed", "failed"}));
}

TEST(AdsSdkTest, EachWorldHasItsOwnBackEnd) {
  World first;
  auto scripted = std::make_unique<ScriptedAdsSdk>();
  // Ownership moves into the world on the next line; the plain pointer stays behind for comparing
  // addresses.
  IAdsSdk* chosen = scripted.get();
  EXPECT_EQ(Ads::SetSdk(std::move(scripted)), nullptr);  // nothing was asked of this world yet
  {
    World second;
    EXPECT_NE(dynamic_cast<NoAdsSdk*>(&Ads::Sdk()), nullptr);
  }
  // With the inner world gone the outer one is current again, and still has the back end chosen
  // for it.
  EXPECT_EQ(&Ads::Sdk(), chosen);
}
