#include "framework/general/GeneralTypes.h"

#include "framework/general/DisableOnTablet.h"

namespace framework {

void RegisterGeneralTypes() { engine::TypeRegistry::Register<DisableOnTablet>(); }

}  // namespace framework
