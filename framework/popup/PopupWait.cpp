/*
 * Shows the wait popup by starting its fade, but only when BeginInit accepts the call.
 */
#include "framework/popup/PopupWait.h"

namespace framework {

void PopupWait::Init() {
  if (BeginInit()) FadeIn();
}

}  // namespace framework
