#pragma once

namespace framework {

// Registers the cloud area's types.
void RegisterCloudTypes();

}  // namespace framework
