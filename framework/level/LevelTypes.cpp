#include "framework/level/LevelTypes.h"

#include "framework/level/LevelUserData.h"

namespace framework {

void RegisterLevelTypes() { engine::TypeRegistry::Register<LevelUserData>(); }

}  // namespace framework
