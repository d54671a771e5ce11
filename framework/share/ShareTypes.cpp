#include "framework/share/ShareTypes.h"

#include "framework/share/ShareManager.h"

namespace framework {

void RegisterShareTypes() { engine::TypeRegistry::Register<ShareManager>(); }

}  // namespace framework
