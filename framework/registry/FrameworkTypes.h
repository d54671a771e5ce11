#pragma once

namespace framework {

// Registers every type of the framework for scene files and the data registry, area by area in a
// fixed order. Idempotent.
void RegisterFrameworkTypes();

}  // namespace framework
