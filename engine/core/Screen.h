#pragma once

namespace engine {

// The current world's screen: its size in pixels and its density. The window or device back end
// sets them; headless runs keep the defaults of a 540x960 phone screen at 160 dots per inch.
class Screen {
 public:
  static int Width();
  static int Height();
  static float Dpi();
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
};

}  // namespace engine
