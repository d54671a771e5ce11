#pragma once

namespace framework {

// Registers the general helpers' component types.
void RegisterGeneralTypes();

}  // namespace framework
