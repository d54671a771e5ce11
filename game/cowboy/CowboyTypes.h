#pragma once

namespace game {

// Registers the gunslinger's types: the cowboy, his pistol, its shell casings and the camera shake.
void RegisterCowboyTypes();

}  // namespace game
