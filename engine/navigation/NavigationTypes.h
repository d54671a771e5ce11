#pragma once

namespace engine {

// Registers the navigation component types for scene files.
void RegisterNavigationTypes();

}  // namespace engine
