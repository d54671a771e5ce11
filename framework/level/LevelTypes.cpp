#include "framework/level/LevelTypes.h"

#include "framework/level/LevelManager.h"
#include "framework/level/LevelUserData.h"
#include "framework/singleton/HelperInitializeOrder.h"

namespace framework {

void RegisterLevelTypes() {
  engine::TypeRegistry::Register<LevelUserData, LevelManager>();
  HelperInitializeOrder::RegisterManager<LevelManager>(HelperInitializeOrder::LEVEL_MANAGER);
}

}  // namespace framework
