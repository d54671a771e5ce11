#include "engine/audio/AudioTypes.h"

#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AssetCache.h"
#include "engine/core/TypeInfo.h"

namespace engine {

void RegisterAudioTypes() {
  TypeRegistry::Register<AudioSource, AudioListener>();
  // AssetRef<AudioClip> fields: "gunshot" is audio/gunshot.ogg. A file that cannot be read leaves
  // the reference empty; the cache logs why, naming the field.
  AssetCache::RegisterLoader<AudioClip>("audio clip", "audio", ".ogg", [](const std::filesystem::path& file) {
    std::string error;
    auto clip = AudioClip::Read(file, EAudioClipLoadType::Auto, error);
    if (!clip) throw std::runtime_error(error);
    return clip;
  });
}

}  // namespace engine
