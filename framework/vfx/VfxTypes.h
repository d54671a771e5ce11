#pragma once

namespace framework {

// Registers the visual-effect components.
void RegisterVfxTypes();

}  // namespace framework
