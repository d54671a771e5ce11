#pragma once

namespace game {

// Registers every type of the game for scene files, in a fixed order: the arena, the gunslinger,
// the people, then the main game manager.
void RegisterGameTypes();

}  // namespace game
