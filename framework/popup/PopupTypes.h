#pragma once

namespace framework {

// The popups and their manager, for scene files; the manager takes its place in the
// initialisation order.
void RegisterPopupTypes();

}  // namespace framework
