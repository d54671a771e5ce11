#pragma once

namespace framework {

// Registers the level flow's types.
void RegisterLevelTypes();

}  // namespace framework
