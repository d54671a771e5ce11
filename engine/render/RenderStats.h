#pragma once
#include <cstdint>

namespace engine {

// What one frame (or one camera render) cost the device.
struct RenderStats {
  int drawCalls = 0;  // every draw, shadow casters and overlay included
  int shadowCasterDraws = 0;
  int programChanges = 0;  // shader program switches
  int cameras = 0;
  int visibleRenderers = 0;
  int culledRenderers = 0;
  std::int64_t triangles = 0;
  std::int64_t vertices = 0;
};

}  // namespace engine
