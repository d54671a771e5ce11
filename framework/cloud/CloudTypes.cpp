/*
 * Makes the save-game manager, the sync manager and the sync button known to the type registry,
 * and gives the two managers, but not the button, their places in the initialisation order.
 */
#include "framework/cloud/CloudTypes.h"

#include "framework/cloud/CloudSaveGameManager.h"
#include "framework/cloud/CloudSyncButton.h"
#include "framework/cloud/CloudSyncManager.h"
#include "framework/singleton/HelperInitializeOrder.h"

namespace framework {

void RegisterCloudTypes() {
  engine::TypeRegistry::Register<CloudSaveGameManager, CloudSyncManager, CloudSyncButton>();
  HelperInitializeOrder::RegisterManager<CloudSaveGameManager>(HelperInitializeOrder::CLOUD_SAVE_GAME_MANAGER);
  HelperInitializeOrder::RegisterManager<CloudSyncManager>(HelperInitializeOrder::CLOUD_SYNC_MANAGER);
}

}  // namespace framework
