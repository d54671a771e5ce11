/*
 * Registers the difficulty manager's type and its place in the order in which managers are
 * initialised.
 */
#include "framework/difficult/DifficultTypes.h"

#include "framework/difficult/DifficultManager.h"
#include "framework/singleton/HelperInitializeOrder.h"

namespace framework {

void RegisterDifficultTypes() {
  engine::TypeRegistry::Register<DifficultManager>();
  HelperInitializeOrder::RegisterManager<DifficultManager>(HelperInitializeOrder::DIFFICULT_MANAGER);
}

}  // namespace framework
