/*
 * Registers DisableOnTablet before ManualTrail; Helper::GetAssignableOfType lists registered types
 * in registration order.
 */
#include "framework/general/GeneralTypes.h"

#include "framework/general/DisableOnTablet.h"
#include "framework/general/ManualTrail.h"

namespace framework {

void RegisterGeneralTypes() {
  engine::TypeRegistry::Register<DisableOnTablet>();
  engine::TypeRegistry::Register<ManualTrail>();
}

}  // namespace framework
