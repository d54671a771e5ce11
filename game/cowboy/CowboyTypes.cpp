/*
 * Registers four component classes with the engine's type registry in one call; a further class
 * joins its template arguments.
 */
#include "game/cowboy/CowboyTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/cowboy/CameraShake.h"
#include "game/cowboy/Cowboy.h"
#include "game/cowboy/Pistol.h"
#include "game/cowboy/ShellCasing.h"

namespace game {

void RegisterCowboyTypes() { engine::TypeRegistry::Register<Cowboy, Pistol, ShellCasing, CameraShake>(); }

}  // namespace game
