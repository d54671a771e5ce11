#pragma once

namespace framework {

// Registers the pool components for scene and template files.
void RegisterObjectPoolTypes();

}  // namespace framework
