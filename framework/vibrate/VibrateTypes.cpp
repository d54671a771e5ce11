/*
 * Registers the setting's data module, the manager and the two UI components, then enters the
 * manager in the initialization order under its own slot.
 */
#include "framework/vibrate/VibrateTypes.h"

#include "framework/singleton/HelperInitializeOrder.h"
#include "framework/vibrate/VibrateButton.h"
#include "framework/vibrate/VibrateManager.h"
#include "framework/vibrate/VibrateToggle.h"
#include "framework/vibrate/VibrateUserData.h"

namespace framework {

void RegisterVibrateTypes() {
  engine::TypeRegistry::Register<VibrateUserData, VibrateManager, VibrateButton, VibrateToggle>();
  HelperInitializeOrder::RegisterManager<VibrateManager>(HelperInitializeOrder::VIBRATE_MANAGER);
}

}  // namespace framework
