// An empty OpenGL ES context on the offscreen driver, one frame cleared and shown: the memory
// baseline the game's offscreen figure is set against.
#include <cstdio>

#include "engine/render/Graphics.h"
#include "engine/render/IGraphicsDevice.h"

int main() {
  engine::GraphicsSettings settings;
  settings.mode = engine::EGraphicsMode::Offscreen;
  settings.window.width = 540;
  settings.window.height = 960;
  if (!engine::Graphics::Start(settings)) {
    std::fprintf(stderr, "emptycontext: no graphics: %s\n", engine::Graphics::LastError().c_str());
    return 1;
  }
  engine::IGraphicsDevice& device = engine::Graphics::Device();
  device.BeginFrame();
  device.SetRenderTarget(0);
  device.SetViewport(0, 0, settings.window.width, settings.window.height);
  device.Clear(true, true, engine::Color(0.2f, 0.3f, 0.4f, 1.0f));
  engine::Graphics::Present();
  device.Finish();
  engine::Graphics::Shutdown();
  return 0;
}
