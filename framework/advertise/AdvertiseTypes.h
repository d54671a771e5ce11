#pragma once

namespace framework {

// Registers the advertise area's types.
void RegisterAdvertiseTypes();

}  // namespace framework
