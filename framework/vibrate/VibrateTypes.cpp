#include "framework/vibrate/VibrateTypes.h"

#include "framework/vibrate/VibrateUserData.h"

namespace framework {

void RegisterVibrateTypes() { engine::TypeRegistry::Register<VibrateUserData>(); }

}  // namespace framework
