/*
 * Checks the screen once, on creation, and nothing here reactivates the object afterwards.
 */
#include "framework/general/DisableOnTablet.h"

#include "framework/general/HelperScreen.h"

namespace framework {

void DisableOnTablet::OnCreate() {
  if (HelperScreen::IsTablet()) GetSceneObject().SetActive(false);
}

}  // namespace framework
