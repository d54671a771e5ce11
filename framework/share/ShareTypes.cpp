/*
 * Enters the share manager and the screenshot button in the engine's type registry.
 */
#include "framework/share/ShareTypes.h"

#include "framework/share/ShareManager.h"
#include "framework/share/ShareScreenShotButton.h"

namespace framework {

void RegisterShareTypes() { engine::TypeRegistry::Register<ShareManager, ShareScreenShotButton>(); }

}  // namespace framework
