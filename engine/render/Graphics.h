#pragma once
#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/GpuHandle.h"
#include "engine/render/IGraphicsDevice.h"
#include "engine/render/RenderStats.h"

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

// The graphics front of a world: takes the window (or offscreen surface) from the platform, makes
// the world's device on it, hooks the renderer into the world's frame and gives the rest of the
// engine the current world's device.
//
//   EarlyUpdate (order -100)  the window's events (the platform's pump)
//   Render                    every enabled camera by depth, then the screen overlay (labels)
//   EndOfFrame (order 100)    screen captures asked for during the frame
//   EndOfFrame (order 200)    the frame goes to the window
//
// Before Start (and in Null mode) the device is a null device of the world: resources can be made,
// pixels read and written, nothing is drawn. Dropping the world drops its device (and its GPU
// resources) while the window it draws on is still open. Worlds share the process's one window;
// each has a device of its own on it.
class Graphics {
 public:
  // Opens the mode's surface and device for the current world. Starting again with the same mode
  // keeps what is open; another mode closes the old first. False, with the reason in LastError()
  // and the log, when no context can be made; the device is then the null device.
  static bool Start(const GraphicsSettings& settings);
  static void Shutdown();
  static bool IsStarted();
  static EGraphicsMode Mode();
  static bool IsNull() { return Device().IsNull(); }
  static const std::string& LastError();

  static IGraphicsDevice& Device();
  static Window* GetWindow();

  // Draws every camera and the overlay, as the Render phase does. Public for benchmarks.
  static void RenderFrame();
  // Shows the frame in the window.
  static void Present();

  // Copies `source` over the whole of `target` (the screen when nullptr).
  static void Blit(const Texture& source, RenderTexture* target);

  static const RenderStats& LastFrameStats();
  static int ShadowMapSize();
  static void SetShadowMapSize(int size);

  // Frees a resource of the device it was made on, when that device is the current world's.
  static void ReleaseMesh(const GpuHandle& handle);
  static void ReleaseTexture(const GpuHandle& handle);
  static void ReleaseRenderTarget(const GpuHandle& handle);
};

}  // namespace engine
