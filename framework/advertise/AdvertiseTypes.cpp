/*
 * Registers the settings loader, then the reflected user data, manager and UI control types, and
 * finally the manager's place in the initialization order. It must run before scenes that use
 * these types are loaded.
 */
#include "framework/advertise/AdvertiseTypes.h"

#include "framework/advertise/AdvertiseControls.h"
#include "framework/advertise/AdvertiseData.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/advertise/AdvertiseUserData.h"
#include "framework/singleton/HelperInitializeOrder.h"

namespace framework {

void RegisterAdvertiseTypes() {
  AdvertiseData::RegisterLoader();
  engine::TypeRegistry::Register<AdvertiseUserData, AdvertiseManager, AdvertiseBannerToggle, AdvertiseAdButton,
                                 AdvertiseInterstitialButton, AdvertiseVideoButton, AdvertiseResetUMPButton>();
  HelperInitializeOrder::RegisterManager<AdvertiseManager>(HelperInitializeOrder::ADVERTISE_MANAGER);
}

}  // namespace framework
