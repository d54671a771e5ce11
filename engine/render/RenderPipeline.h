#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/RenderItem.h"
#include "engine/render/ScreenBatch.h"

namespace engine {

class Camera;
class IGraphicsDevice;

// How opaque draws are ordered: grouped by program, material and mesh and front to back within a
// group (fewer state changes), or all front to back (the least overdraw).
enum class EOpaqueOrder { ByState, FrontToBack };

// The front end every device shares. For one camera:
//   1. cull: enabled renderers whose layer is in the culling mask and whose bounds meet the frustum;
//   2. shadows: the directional light's shadow map over the view up to the shadow distance;
//   3. clear by the camera's flags (for the sky, a colour, depth only or nothing);
//   4. draw opaque queues (up to 2500) grouped by state, front to back within a group, the sky
//      gradient where they left the far plane, then transparent queues back to front.
// Static batches (StaticBatching) are culled and drawn as renderers are, in place of their members.
// A frame draws every enabled camera by ascending depth, then the screen overlay.
class RenderPipeline {
 public:
  static void RenderFrame(IGraphicsDevice& device);
  static void RenderCamera(Camera& camera);
  static void RenderCamera(IGraphicsDevice& device, Camera& camera);

  // The screen-space batch drawn after the cameras; cleared every frame. Labels are added to it,
  // then whoever listens to OnOverlay (the UI canvas) adds its quads.
  static ScreenBatch& Overlay();
  static inline StaticEvent<ScreenBatch&> OnOverlay;

  // Draws `batch` onto the screen.
  static void DrawOverlay(IGraphicsDevice& device, ScreenBatch& batch);

  // The current world's order of opaque draws; ByState unless set.
  static void SetOpaqueOrder(EOpaqueOrder order);
  static EOpaqueOrder OpaqueOrder();
  // Orders a camera's collected draws as they are drawn (filling their queue, depth and sequence).
  static void SortItems(std::vector<RenderItem>& items, const RenderView& view, EOpaqueOrder order);
  // Orders shadow casters as they are drawn: rigid ones, then skinned ones, by mesh.
  static void SortCasters(std::vector<RenderItem>& casters);
};

}  // namespace engine
