/*
 * Calls the registration functions of the engine's user-interface and particle types first, then
 * those of the framework's areas, one after another. It keeps no state of its own: each called
 * function enters the types of its area, as the raycast and share ones do through the type
 * registry. A new area needs its call added to this list to be registered with the rest.
 */
#include "framework/registry/FrameworkTypes.h"

#include "engine/particles/ParticleEffectFile.h"
#include "engine/ui/UiTypes.h"
#include "framework/advertise/AdvertiseTypes.h"
#include "framework/audio/AudioTypes.h"
#include "framework/canvas/CanvasTypes.h"
#include "framework/cloud/CloudTypes.h"
#include "framework/difficult/DifficultTypes.h"
#include "framework/general/GeneralTypes.h"
#include "framework/level/LevelTypes.h"
#include "framework/objectpool/ObjectPoolTypes.h"
#include "framework/particle/ParticleTypes.h"
#include "framework/popup/PopupTypes.h"
#include "framework/raycast/RaycastTypes.h"
#include "framework/share/ShareTypes.h"
#include "framework/singleton/SingletonTypes.h"
#include "framework/social/SocialTypes.h"
#include "framework/userdata/UserDataTypes.h"
#include "framework/vfx/VfxTypes.h"
#include "framework/vibrate/VibrateTypes.h"

namespace framework {

void RegisterFrameworkTypes() {
  engine::RegisterUiTypes();
  // Qualified because the framework has a function of the same name, called further down.
  engine::RegisterParticleTypes();
  RegisterSingletonTypes();
  RegisterGeneralTypes();
  RegisterUserDataTypes();
  RegisterAdvertiseTypes();
  RegisterAudioTypes();
  RegisterDifficultTypes();
  RegisterCanvasTypes();
  RegisterLevelTypes();
  RegisterSocialTypes();
  RegisterCloudTypes();
  RegisterShareTypes();
  RegisterVibrateTypes();
  RegisterObjectPoolTypes();
  RegisterParticleTypes();
  RegisterRaycastTypes();
  RegisterVfxTypes();
  RegisterPopupTypes();
}

}  // namespace framework
