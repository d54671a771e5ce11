/*
 * Registers the player-data classes and the manager's initialization order. IUserData is included
 * because it is the root type that the manager queries for module classes.
 */
#include "framework/userdata/UserDataTypes.h"

#include "framework/singleton/HelperInitializeOrder.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataBestScoreText.h"
#include "framework/userdata/UserDataManager.h"

namespace framework {

void RegisterUserDataTypes() {
  engine::TypeRegistry::Register<IUserData, UserData, UserDataManager, UserDataBestScoreText>();
  HelperInitializeOrder::RegisterManager<UserDataManager>(HelperInitializeOrder::USER_DATA_MANAGER);
}

}  // namespace framework
