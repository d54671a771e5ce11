/*
 * Reads the event system's drag threshold once at creation and writes back the density-scaled
 * value.
 */
#include "framework/canvas/AutoDragThreshold.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/ui/EventSystem.h"

namespace framework {

int AutoDragThreshold::ThresholdFor(int threshold, float dpi) {
  const auto scaled = static_cast<int>(std::floor(dpi * static_cast<float>(threshold) / DEFAULT_DPI));
  // A threshold of 10 becomes 20 at 320 dpi; at 120 dpi floor gives 7, so 10 stays.
  return std::max(threshold, scaled);
}

void AutoDragThreshold::OnCreate() {
  if (auto* events = GetComponent<engine::EventSystem>())
    events->SetPixelDragThreshold(ThresholdFor(events->GetPixelDragThreshold(), engine::Screen::Dpi()));
}

}  // namespace framework
