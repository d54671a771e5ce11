// An empty OpenGL ES context on the offscreen driver, one frame cleared and shown: the memory
// baseline the game's offscreen figure is set against.
#include <cstdio>

#include "engine/render/Graphics.h"

int main() {
  engine::GraphicsSettings settings;
  settings.mode = engine::EGraphicsMode::Offscreen;
  settings.window.width = 540;
  settings.window.height = 960;
  if (!engine::Graphics::Start(settings)) {
    std::fprintf(stderr, "emptycontext: no graphics: %s\n", engine::Graphics::LastError().c_str());
    return 1;
  }
  engine::Graphics::Shutdown();
  return 0;
}
