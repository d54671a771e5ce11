#pragma once
#include "engine/ads/AdsTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace app {

// The ads of `highnoon --autoplay`: the scriptable ads double, filled at once, so that a lost level
// offers its continue without a consent form or a load delay and a run is the same run every time. A
// rewarded video "plays" for two seconds behind the screens' video panel and earns its reward; an
// interstitial closes at once.
class DesktopAds : public engine::Component {
  HN_TYPE(DesktopAds, engine::Component)

  static constexpr float VIDEO_SECONDS = 2.0f;

  // Before the main scene loads: the consent and ads doubles, the type.
  static void Install();
  // After it loaded: the driver, on its own object.
  static void Attach();

 protected:
  void OnUpdate() override;

 private:
  float _videoTime = 0.0f;
  engine::Ref<engine::SceneObject> _videoPanel;
  engine::AdHandle _interstitial;
};

}  // namespace app
