#pragma once

namespace framework {

// Registers the share area's component types.
void RegisterShareTypes();

}  // namespace framework
