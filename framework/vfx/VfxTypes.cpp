/*
 * Lists the components in one registry call; a component left out of the list isn't registered by
 * it.
 */
#include "framework/vfx/VfxTypes.h"

#include "engine/core/TypeInfo.h"
#include "framework/vfx/AutoLineRenderer.h"
#include "framework/vfx/AutoLineRendererRaycast.h"
#include "framework/vfx/VFXManualSpawn.h"

namespace framework {

void RegisterVfxTypes() { engine::TypeRegistry::Register<VFXManualSpawn, AutoLineRendererRaycast, AutoLineRenderer>(); }

}  // namespace framework
