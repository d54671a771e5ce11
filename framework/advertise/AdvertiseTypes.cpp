#include "framework/advertise/AdvertiseTypes.h"

#include "framework/advertise/AdvertiseUserData.h"

namespace framework {

void RegisterAdvertiseTypes() { engine::TypeRegistry::Register<AdvertiseUserData>(); }

}  // namespace framework
