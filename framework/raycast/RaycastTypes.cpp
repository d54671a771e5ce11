/*
 * Enters the touch dragger and the touch checker in the engine's type registry.
 */
#include "framework/raycast/RaycastTypes.h"

#include "engine/core/TypeInfo.h"
#include "framework/raycast/TouchChecker.h"
#include "framework/raycast/TouchDragger.h"

namespace framework {

void RegisterRaycastTypes() { engine::TypeRegistry::Register<TouchDragger, TouchChecker>(); }

}  // namespace framework
