#pragma once
#include <array>

#include "engine/core/Plane.h"

namespace engine {
class Camera;
class Renderer;
}  // namespace engine

namespace framework {

// Visibility of renderers.
class RendererExtension {
 public:
  static bool IsVisibleFrom(const engine::Renderer& renderer, const engine::Camera& camera);
  // True when the renderer's world bounds are inside or cross every plane.
  static bool IsVisibleFrom(const engine::Renderer& renderer, const std::array<engine::Plane, 6>& planes);
};

}  // namespace framework
