#pragma once

namespace framework {

// Registers the touch components.
void RegisterRaycastTypes();

}  // namespace framework
