#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AssetCache.h"
#include "engine/core/TypeInfo.h"

namespace engine {

void RegisterAudioTypes() {
  TypeRegistry::Register<AudioSource, AudioListener>();
  // AssetRef<AudioClip> fields: "gunshot" is audio/gunshot.ogg. A bad file gives the silent clip
  // (AudioClip::Load has said why), so the reference is never empty.
  AssetCache::RegisterLoader<AudioClip>("audio clip", "audio", ".ogg",
                                        [](const std::filesystem::path& file) { return AudioClip::Load(file); });
}

}  // namespace engine
