/*
 * Keeps a process-wide list of live devices, which each one joins on construction and leaves on
 * destruction, so that a dying clip can be announced to all of them.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<AudioDevice*>& Devices() {
  static std::vector<AudioDevice*> devices;
  return devices;
}
}  // namespace

AudioDevice::AudioDevice() { Devices().push_back(this); }

AudioDevice::~AudioDevice() {
  auto& d = Devices();
  d.erase(std::remove(d.begin(), d.end(), this), d.end());
}

void AudioDevice::ClipDestroyed(const AudioClip& clip) {
  for (AudioDevice* d : Devices()) d->ReleaseClip(clip);
}

}  // namespace engine
