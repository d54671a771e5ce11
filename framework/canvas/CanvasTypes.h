#pragma once

namespace framework {

// Registers the canvas widgets for scene files.
void RegisterCanvasTypes();

}  // namespace framework
