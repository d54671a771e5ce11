#pragma once

namespace framework {

// Registers the difficulty area's types.
void RegisterDifficultTypes();

}  // namespace framework
