/*
 * Makes the audio components and settings known to the type registry, the engine's own audio types
 * first, and then registers the manager for ordered initialization.
 */
#include "framework/audio/AudioTypes.h"

#include "engine/audio/AudioTypes.h"
#include "framework/audio/AudioCueSequence.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioMusicButton.h"
#include "framework/audio/AudioMusicSoundButton.h"
#include "framework/audio/AudioMusicSoundToggle.h"
#include "framework/audio/AudioMusicToggle.h"
#include "framework/audio/AudioPlaySoundButton.h"
#include "framework/audio/AudioSoundButton.h"
#include "framework/audio/AudioSoundToggle.h"
#include "framework/audio/AudioSourceFader.h"
#include "framework/audio/AudioUserData.h"
#include "framework/singleton/HelperInitializeOrder.h"

namespace framework {

void RegisterAudioTypes() {
  // The `engine::` qualifier is required: without it the name would mean this very function, which
  // would call itself without end.
  engine::RegisterAudioTypes();
  engine::TypeRegistry::Register<AudioUserData, AudioSourceFader, AudioManager, AudioCueSequence>();
  // The settings controls.
  engine::TypeRegistry::Register<AudioMusicButton, AudioSoundButton, AudioMusicSoundButton, AudioMusicToggle,
                                 AudioSoundToggle, AudioMusicSoundToggle, AudioPlaySoundButton>();
  // The manager is registered twice on purpose: above as a type, here with its place in the
  // initialization order.
  HelperInitializeOrder::RegisterManager<AudioManager>(HelperInitializeOrder::AUDIO_MANAGER);
}

}  // namespace framework
