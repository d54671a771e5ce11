/*
 * Drives the scripted ads double for a desktop run. Install puts the doubles in place, Attach then
 * creates the driver, and OnUpdate polls the double each frame: it fills waiting loads first, then
 * ends whatever ad is showing. The handle of the last filled interstitial tells the two formats
 * apart.
 */
#include "app/highnoon/DesktopAds.h"

#include <memory>

#include "engine/ads/Ads.h"
#include "engine/ads/Consent.h"
#include "engine/ads/testing/ScriptedAdsSdk.h"
#include "engine/ads/testing/ScriptedConsent.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace app {

namespace {

engine::ScriptedAdsSdk* Ads() { return dynamic_cast<engine::ScriptedAdsSdk*>(&engine::Ads::Sdk()); }

}  // namespace

void DesktopAds::Install() {
  engine::TypeRegistry::Register<DesktopAds>();
  engine::Consent::SetService(std::make_unique<engine::ScriptedConsent>());
  engine::Ads::SetSdk(std::make_unique<engine::ScriptedAdsSdk>());
}

void DesktopAds::Attach() {
  // The panel's reference is set while the lifecycle is suspended, before ActivateTree brings the
  // new object up.
  engine::Lifecycle::Suspend();
  auto* ads = engine::SceneObject::Create("DesktopAds")->AddComponent<DesktopAds>();
  if (engine::SceneObject* screens = engine::SceneObject::Find("LevelScreens"))
    if (engine::Transform* panel = screens->GetTransform().Find("SafeArea/WatchAdsPanel"))
      ads->_videoPanel = &panel->GetSceneObject();
  engine::Lifecycle::Resume();
  engine::Lifecycle::ActivateTree(ads->GetSceneObject());
}

void DesktopAds::OnUpdate() {
  engine::ScriptedAdsSdk* ads = Ads();
  if (!ads) return;
  if (ads->PendingLoads(engine::EAdFormat::Rewarded) > 0) ads->FillLoad(engine::EAdFormat::Rewarded);
  if (ads->PendingLoads(engine::EAdFormat::Interstitial) > 0)
    _interstitial = ads->FillLoad(engine::EAdFormat::Interstitial);
  // True for a showing ad other than the stored interstitial, which here means a rewarded video.
  const bool showing = !ads->Showing().IsNone() && !(ads->Showing() == _interstitial);
  if (ads->Showing() == _interstitial && !_interstitial.IsNone()) {
    ads->CloseAd();
    return;
  }
  if (engine::SceneObject* panel = _videoPanel.Get(); panel && panel->ActiveSelf() != showing)
    panel->SetActive(showing);
  if (!showing) {
    // Zeroed in frames without an ad, so the next video counts from its own start.
    _videoTime = 0.0f;
    return;
  }
  // Unscaled time keeps the video running while the game's time scale is zero.
  _videoTime += engine::Time::UnscaledDeltaTime();
  if (_videoTime >= VIDEO_SECONDS) {
    ads->EarnReward();
    ads->CloseAd();
  }
}

}  // namespace app
