/*
 * Hands the engine's type registry the two kinds of people and their generator in one call.
 */
#include "game/people/PeopleTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"
#include "game/people/PeopleGenerator.h"

namespace game {

void RegisterPeopleTypes() { engine::TypeRegistry::Register<GoodPeople, BadPeople, PeopleGenerator>(); }

}  // namespace game
