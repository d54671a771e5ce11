#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeInfo.h"

namespace engine {

void RegisterAudioTypes() { TypeRegistry::Register<AudioSource, AudioListener>(); }

}  // namespace engine
