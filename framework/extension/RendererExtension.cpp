/*
 * Tests a renderer's world bounds against a camera's view frustum; the camera overload works out
 * the six planes anew on each call and forwards them to the plane overload.
 */
#include "framework/extension/RendererExtension.h"

#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Renderer.h"

namespace framework {

bool RendererExtension::IsVisibleFrom(const engine::Renderer& renderer, const engine::Camera& camera) {
  return IsVisibleFrom(renderer, engine::GeometryUtility::CalculateFrustumPlanes(camera));
}

bool RendererExtension::IsVisibleFrom(const engine::Renderer& renderer, const std::array<engine::Plane, 6>& planes) {
  return engine::GeometryUtility::TestPlanesAABB(planes, renderer.GetBounds());
}

}  // namespace framework
