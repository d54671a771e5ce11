/*
 * Adds both arena managers to the type registry with a single Register call.
 */
#include "game/arena/ArenaTypes.h"

#include "game/arena/EnvironmentManager.h"
#include "game/arena/NavMeshManager.h"

namespace game {

void RegisterArenaTypes() { engine::TypeRegistry::Register<EnvironmentManager, NavMeshManager>(); }

}  // namespace game
