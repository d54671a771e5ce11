#pragma once
#include "engine/core/Component.h"

namespace framework {

// Grows the drag threshold of the event system on its object with the screen's density: the
// threshold set for a 160-dpi screen becomes floor(dpi * threshold / 160), and never shrinks.
class AutoDragThreshold : public engine::Component {
  HN_TYPE(AutoDragThreshold, engine::Component)

  static constexpr int DEFAULT_DPI = 160;

  static int ThresholdFor(int threshold, float dpi);

 protected:
  void OnCreate() override;
};

}  // namespace framework
