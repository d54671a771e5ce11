#pragma once

namespace engine {

// Registers the rendering component types for scene files: Camera, MeshFilter, MeshRenderer,
// LineRenderer, Light, RenderSettings, ScreenPosition.
void RegisterRenderTypes();

}  // namespace engine
