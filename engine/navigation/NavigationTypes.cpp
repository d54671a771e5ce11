/*
 * Hands the navigation components to the type registry in one call, which has to run before scene
 * files that use them are read.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/core/TypeInfo.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshModifierVolume.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"

namespace engine {

void RegisterNavigationTypes() {
  TypeRegistry::Register<NavMeshAgent, NavMeshObstacle, NavMeshModifierVolume, NavMeshSurface>();
}

}  // namespace engine
