#pragma once

namespace engine {

// Registers the physics component types for scene files.
void RegisterPhysicsTypes();

}  // namespace engine
