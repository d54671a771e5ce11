#pragma once

namespace engine {

// Easing curves: each maps a progress in [0, 1] to an eased progress that starts at 0 and ends
// at 1 (back and elastic curves overshoot on the way).
enum class EEase {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int EASE_COUNT = static_cast<int>(EEase::InOutBounce) + 1;

class Ease {
 public:
  // The eased progress of `t`; `t` is clamped to [0, 1] first.
  static float Evaluate(EEase ease, float t);
  // The curve's name as written in the enumeration ("OutQuad").
  static const char* Name(EEase ease);
};

}  // namespace engine
