#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace framework {

// Accepts the continue offer (WatchAds) on a tap. While the offer stands (GameOver0) it is usable
// as soon as a rewarded video is loaded, fills `_percentImage` with the time left of the offer
// and counts it down in `_countDownText`; `_videoImage` wobbles to draw the eye.
class LevelWatchAdsButton : public engine::Component {
  HN_TYPE(LevelWatchAdsButton, engine::Component)

  ~LevelWatchAdsButton() override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void OnTap();
  void StartWobble();

  engine::Ref<engine::Image> _percentImage;
  std::string _format = "{0}";
  engine::Ref<engine::Text> _countDownText;
  engine::Ref<engine::Image> _videoImage;
  engine::Ref<engine::Button> _button;
  engine::Sequence _sequence;
  engine::EventSubscription _clicked;
};

}  // namespace framework
