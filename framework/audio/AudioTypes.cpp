#include "framework/audio/AudioTypes.h"

#include "engine/audio/AudioTypes.h"
#include "framework/audio/AudioCueSequence.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioSourceFader.h"
#include "framework/audio/AudioUserData.h"
#include "framework/singleton/HelperInitializeOrder.h"

namespace framework {

void RegisterAudioTypes() {
  engine::RegisterAudioTypes();
  engine::TypeRegistry::Register<AudioUserData, AudioSourceFader, AudioManager, AudioCueSequence>();
  HelperInitializeOrder::RegisterManager<AudioManager>(HelperInitializeOrder::AUDIO_MANAGER);
}

}  // namespace framework
