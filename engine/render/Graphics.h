#pragma once
#include <memory>
#include <string>

#include "engine/render/GpuHandle.h"
#include "engine/render/IGraphicsDevice.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Window.h"

namespace engine {

class Texture;
class RenderTexture;
class Material;

enum class EGraphicsMode {
  Null,       // no GPU: headless runs; the loop runs, nothing is drawn
  Window,     // an SDL window with an OpenGL ES 3 context (falls back to offscreen without a display)
  Offscreen,  // SDL's offscreen driver: the same renderer with no display, for tests and captures
};

struct GraphicsSettings {
  EGraphicsMode mode = EGraphicsMode::Window;
  WindowSettings window;
  int shadowMapSize = 1024;
};

// The graphics front: opens the window (or offscreen surface) and its device, hooks the renderer
// into the frame and gives the rest of the engine the current device.
//
//   EarlyUpdate (order -100)  the window's events: input, resizes, quit, full screen on F11 or Alt+Enter
//   Render                    every enabled camera by depth, then the screen overlay (labels)
//   EndOfFrame (order 100)    screen captures asked for during the frame
//   EndOfFrame (order 200)    the frame goes to the window
//
// Before Start (and in Null mode) the device is a null device: resources can be made, pixels read
// and written, nothing is drawn.
class Graphics {
 public:
  // Opens the mode's surface and device. Starting again with the same mode keeps what is open
  // (tests share one context); another mode closes the old first. False, with the reason in
  // LastError() and the log, when no context can be made; the device is then the null device.
  static bool Start(const GraphicsSettings& settings);
  static void Shutdown();
  static bool IsStarted() { return _started; }
  static EGraphicsMode Mode() { return _mode; }
  static bool IsNull() { return Device().IsNull(); }
  static const std::string& LastError() { return _lastError; }

  static IGraphicsDevice& Device();
  static Window* GetWindow() { return _window.get(); }

  // Draws every camera and the overlay, as the Render phase does. Public for benchmarks.
  static void RenderFrame();
  // Shows the frame in the window.
  static void Present();

  // Copies `source` over the whole of `target` (the screen when nullptr).
  static void Blit(const Texture& source, RenderTexture* target);

  static const RenderStats& LastFrameStats() { return _lastStats; }
  static int ShadowMapSize() { return _shadowMapSize; }
  static void SetShadowMapSize(int size) { _shadowMapSize = size < 16 ? 16 : size; }

  // Frees a resource of the device it was made on, when that device is still the current one.
  static void ReleaseMesh(const GpuHandle& handle);
  static void ReleaseTexture(const GpuHandle& handle);
  static void ReleaseRenderTarget(const GpuHandle& handle);

 private:
  static void InstallSystems();
  static void ApplyScreenSize();

  static bool _started;
  static EGraphicsMode _mode;
  static std::string _lastError;
  static std::unique_ptr<Window> _window;
  static std::unique_ptr<IGraphicsDevice> _device;
  static RenderStats _lastStats;
  static int _shadowMapSize;
};

}  // namespace engine
