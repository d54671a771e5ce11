#pragma once

namespace framework {

// Registers the vibrate area's types.
void RegisterVibrateTypes();

}  // namespace framework
