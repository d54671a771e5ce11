#pragma once

namespace engine {

// Registers the animation module's component types for scene and template files.
void RegisterAnimationTypes();

}  // namespace engine
