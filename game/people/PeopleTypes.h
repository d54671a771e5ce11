#pragma once

namespace game {

// Registers the people: bystanders, attackers and their generator.
void RegisterPeopleTypes();

}  // namespace game
