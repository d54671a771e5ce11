#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowSettings {
  int width = 540;  // portrait 9:16
  int height = 960;
  std::string title;       // empty: the product's name from the project settings
  bool offscreen = false;  // SDL's offscreen video driver: a GL surface without a display
  bool resizable = true;
  bool fullscreen = false;
  int msaaSamples = 4;  // 0 for none; a context that cannot have them is made without
  bool vsync = true;
};

// The SDL window and its OpenGL ES 3.0 context, one owner for both. The pixel size can differ from
// the window size on high-density displays; the renderer works in pixels. Worlds get it through
// Platform, which shares the one window of the process and pumps its events.
class Window {
 public:
  // A new window with a current context; nullptr with the reason in `error` when it cannot be made.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int PixelWidth() const;
  int PixelHeight() const;
  float Dpi() const;
  bool IsOffscreen() const { return _offscreen; }
  int MsaaSamples() const { return _msaaSamples; }
  const std::string& VideoDriver() const { return _driver; }

  void Present();
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const { return _fullscreen; }
  // The screen saver (screen dimming and sleep) is allowed unless `neverSleep`.
  void SetNeverSleep(bool neverSleep);

  // The size in screen units (the pixel size over the display's density).
  void Size(int& width, int& height) const;

 private:
  Window() = default;

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _offscreen = false;
  bool _fullscreen = false;
  bool _videoStarted = false;
  int _msaaSamples = 0;
  std::string _driver;
};

}  // namespace engine
