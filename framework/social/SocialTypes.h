#pragma once

namespace framework {

// Registers the social area's types.
void RegisterSocialTypes();

}  // namespace framework
