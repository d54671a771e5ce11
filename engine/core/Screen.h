#pragma once

namespace engine {

// The current screen's size in pixels and its density. The window or device back end sets them;
// headless runs keep the defaults of a 540x960 phone screen at 160 dots per inch.
class Screen {
 public:
  static int Width() { return _width; }
  static int Height() { return _height; }
  static float Dpi() { return _dpi; }
  static void SetSize(int width, int height) {
    _width = width;
    _height = height;
  }
  static void SetDpi(float dpi) { _dpi = dpi; }
  static void Reset() {
    _width = 540;
    _height = 960;
    _dpi = 160.0f;
  }

 private:
  static inline int _width = 540;
  static inline int _height = 960;
  static inline float _dpi = 160.0f;
};

}  // namespace engine
