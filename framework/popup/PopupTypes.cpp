/*
 * Enters the popup kinds and the manager in the engine's type registry, then gives the manager its
 * slot in the initialisation order. A new popup kind for scene files belongs in the same list.
 */
#include "framework/popup/PopupTypes.h"

#include "engine/core/TypeInfo.h"
#include "framework/popup/PopupManager.h"
#include "framework/popup/PopupOk.h"
#include "framework/popup/PopupWait.h"
#include "framework/popup/PopupYesNo.h"
#include "framework/singleton/HelperInitializeOrder.h"

namespace framework {

void RegisterPopupTypes() {
  engine::TypeRegistry::Register<PopupOk, PopupYesNo, PopupWait, PopupManager>();
  HelperInitializeOrder::RegisterManager<PopupManager>(HelperInitializeOrder::POPUP_MANAGER);
}

}  // namespace framework
