#pragma once

namespace game {

// Registers the arena's types: the environment and navigation managers.
void RegisterArenaTypes();

}  // namespace game
