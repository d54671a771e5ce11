#pragma once
#include "engine/core/Vector2Int.h"

namespace framework {

// The current screen's shape and physical size, from its pixel size and reported density.
class HelperScreen {
 public:
  // The longer side over the shorter: at least 1, whatever the orientation.
  static float GetAspectRatio();
  // Width and height in inches (pixels / dpi), and the diagonal.
  static float GetPhysicalWidth();
  static float GetPhysicalHeight();
  static float GetPhysicalSize();
  // Never on this platform.
  static bool IsIpad() { return false; }
  // The longer side at least 800 pixels, the diagonal at least 6.5 inches and the aspect ratio
  // below 2.
  static bool IsTablet();
  // The nearest common shape of the aspect ratio r, tested in order: r >= 2 -> (2, 1),
  // r >= 1.7 -> (16, 9), r > 1.6 -> (5, 3), r == 1.6 -> (16, 10), r >= 1.5 -> (3, 2), else (4, 3).
  static engine::Vector2Int GetAspectVector2();
};

}  // namespace framework
