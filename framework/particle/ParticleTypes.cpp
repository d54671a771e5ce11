/*
 * Registers the three particle components and gives the manager its slot in the initialisation
 * order, both from one function to be called at start-up.
 */
#include "framework/particle/ParticleTypes.h"

#include "engine/core/TypeInfo.h"
#include "framework/particle/ParticleManager.h"
#include "framework/particle/ParticleObject.h"
#include "framework/particle/ParticleSpawner.h"
#include "framework/singleton/HelperInitializeOrder.h"

namespace framework {

void RegisterParticleTypes() {
  engine::TypeRegistry::Register<ParticleManager, ParticleObject, ParticleSpawner>();
  HelperInitializeOrder::RegisterManager<ParticleManager>(HelperInitializeOrder::PARTICLE_MANAGER);
}

}  // namespace framework
