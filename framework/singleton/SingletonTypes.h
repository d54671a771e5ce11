#pragma once

namespace framework {

// Registers the application frame's component types for scene files.
void RegisterSingletonTypes();

}  // namespace framework
