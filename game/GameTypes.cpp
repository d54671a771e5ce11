/*
 * Registers the game's types by calling each area's own function, then adding the main game
 * manager itself.
 */
#include "game/GameTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/MainGameManager.h"
#include "game/arena/ArenaTypes.h"
#include "game/cowboy/CowboyTypes.h"
#include "game/people/PeopleTypes.h"

namespace game {

void RegisterGameTypes() {
  RegisterArenaTypes();
  RegisterCowboyTypes();
  RegisterPeopleTypes();
  engine::TypeRegistry::Register<MainGameManager>();
}

}  // namespace game
