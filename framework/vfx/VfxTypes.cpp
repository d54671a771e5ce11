#include "framework/vfx/VfxTypes.h"

#include "engine/core/TypeInfo.h"
#include "framework/vfx/VFXManualSpawn.h"

namespace framework {

void RegisterVfxTypes() { engine::TypeRegistry::Register<VFXManualSpawn>(); }

}  // namespace framework
