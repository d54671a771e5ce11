#include "framework/audio/AudioTypes.h"

#include "framework/audio/AudioUserData.h"

namespace framework {

void RegisterAudioTypes() { engine::TypeRegistry::Register<AudioUserData>(); }

}  // namespace framework
