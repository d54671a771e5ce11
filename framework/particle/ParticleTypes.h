#pragma once

namespace framework {

// Registers the particle manager, effects and spawners (and the manager's place in the
// initialisation order).
void RegisterParticleTypes();

}  // namespace framework
