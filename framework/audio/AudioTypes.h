#pragma once

namespace framework {

// Registers the audio area's types.
void RegisterAudioTypes();

}  // namespace framework
