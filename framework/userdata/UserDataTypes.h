#pragma once

namespace framework {

// Registers the player-data types: the manager and the general module.
void RegisterUserDataTypes();

}  // namespace framework
