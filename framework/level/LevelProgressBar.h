#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "framework/level/ELevelState.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace framework {

class SlicedFilledImage;

// Shows the level number and the level's completion: a filled image and/or a sliced bar follow
// the ratio (animated over `_tweenDuration` when it changes during play) and a text shows it as a
// percentage. On the completion screen it keeps what it showed; the completion's own change to 1
// still animates it.
class LevelProgressBar : public engine::Component {
  HN_TYPE(LevelProgressBar, engine::Component)

  ~LevelProgressBar() override;
  // The ratio shown now (mid-animation, the current step).
  float GetRatio() const { return _ratio; }
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleStateEntered(ELevelState state);
  void HandleRatioChanged(float ratio);
  void ShowLevel(int level);
  void ShowRatio(float ratio, bool animate);
  void Apply(float value);

  engine::Ref<engine::Text> _levelText;
  std::string _levelFormat = "Level {0}";
  engine::Ref<engine::Image> _percentImage;
  engine::Ref<SlicedFilledImage> _percentImage2;
  float _tweenDuration = 0.3f;
  engine::Ref<engine::Text> _percentText;
  std::string _percentFormat = "{0}%";
  engine::Tween _tween;
  float _ratio = 0.0f;
  engine::EventSubscription _stateEntered;
  engine::EventSubscription _ratioChanged;
};

}  // namespace framework
