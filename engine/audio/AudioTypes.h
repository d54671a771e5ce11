#pragma once

namespace engine {

// Registers the audio module's components for scene files.
void RegisterAudioTypes();

}  // namespace engine
