/*
 * Enters the rendering components in the type registry with a single call, then has the mesh
 * assets register.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/TypeInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshAssets.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenPosition.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RegisterRenderTypes() {
  // Renderer is listed too, although its pure virtual methods mean that no object of exactly that
  // type can exist.
  TypeRegistry::Register<Camera, Renderer, MeshFilter, MeshRenderer, LineRenderer, Light, RenderSettings,
                         ScreenPosition, SortingGroup, SpriteRenderer, SkinnedMeshRenderer>();
  MeshAssets::Register();
}

}  // namespace engine
