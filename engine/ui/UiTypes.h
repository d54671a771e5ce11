#pragma once

namespace engine {

// Registers the user-interface component types for scene files.
void RegisterUiTypes();

}  // namespace engine
