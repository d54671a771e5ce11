/*
 * Stands in for a sound output by keeping only a clock for each voice. Play takes a free slot and
 * returns a handle, Update advances the clocks and loops, switches or ends the voices, and the
 * other calls find their slot through the handle. A slot's generation changes when its voice
 * stops, so old handles no longer match once the slot is used again.
 */
#include "engine/audio/NullAudioDevice.h"

#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
VoiceHandle MakeHandle(std::size_t index, std::uint16_t generation) {
  // The generation fills the upper 16 bits and the index plus one the lower: index 2 with
  // generation 5 gives 0x00050003. The added one keeps 0 free to mean no voice.
  return static_cast<VoiceHandle>((static_cast<std::uint32_t>(generation) << 16) |
                                  static_cast<std::uint32_t>(index + 1));
}
}  // namespace

// The pool keeps this size, so pointers from Find stay valid; when all voices are taken, Play
// returns 0.
NullAudioDevice::NullAudioDevice() { _voices.resize(MAX_VOICES); }

NullAudioDevice::Voice* NullAudioDevice::Find(VoiceHandle handle) {
  const std::size_t index = (handle & 0xFFFFu);
  if (index == 0 || index > _voices.size()) return nullptr;
  Voice& v = _voices[index - 1];
  return v.alive && v.generation == (handle >> 16) ? &v : nullptr;
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceHandle handle) const {
  return const_cast<NullAudioDevice*>(this)->Find(handle);
}

VoiceHandle NullAudioDevice::Play(const std::shared_ptr<AudioClip>& clip, const VoiceSettings& settings) {
  if (!clip || !clip->IsValid()) return 0;
  for (std::size_t i = 0; i < _voices.size(); ++i) {
    Voice& v = _voices[i];
    if (v.alive) continue;
    v.alive = true;
    v.paused = settings.paused;
    v.loop = settings.loop;
    v.pitch = settings.pitch;
    v.length = clip->Length();
    v.nextLength = 0.0;
    v.changes = 0;
    // An offset beyond the clip wraps around: 7 s into a 3 s clip starts at 1 s.
    v.time = std::fmod(std::max(0.0, settings.offsetSeconds), v.length);
    return MakeHandle(i, v.generation);
  }
  return 0;
}

void NullAudioDevice::Stop(VoiceHandle voice) {
  if (Voice* v = Find(voice)) {
    v->alive = false;
    // Goes from 0xFFFF back to 1, passing over 0. A second Stop with the same handle finds nothing
    // and does no harm.
    v->generation = static_cast<std::uint16_t>(v->generation == 0xFFFF ? 1 : v->generation + 1);
  }
}

void NullAudioDevice::SetPaused(VoiceHandle voice, bool paused) {
  if (Voice* v = Find(voice)) v->paused = paused;
}
void NullAudioDevice::SetGain(VoiceHandle, float) {}
void NullAudioDevice::SetPitch(VoiceHandle voice, float pitch) {
  if (Voice* v = Find(voice)) v->pitch = pitch;
}
void NullAudioDevice::SetLooping(VoiceHandle voice, bool loop) {
  if (Voice* v = Find(voice)) v->loop = loop;
}
void NullAudioDevice::SetPosition(VoiceHandle, Vector3) {}

bool NullAudioDevice::IsAlive(VoiceHandle voice) const { return Find(voice) != nullptr; }

double NullAudioDevice::Time(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v ? v->time : 0.0;
}

void NullAudioDevice::SetTime(VoiceHandle voice, double seconds) {
  // A time set to the full length is allowed; unless paused, the voice then loops, switches or
  // ends at the next Update.
  if (Voice* v = Find(voice)) v->time = std::clamp(seconds, 0.0, v->length);
}

bool NullAudioDevice::SetNext(VoiceHandle voice, const std::shared_ptr<AudioClip>& clip) {
  Voice* v = Find(voice);
  if (!v || (clip && !clip->IsValid())) return false;
  // Only the length is kept, not the clip, and 0 means that nothing follows.
  v->nextLength = clip ? clip->Length() : 0.0;
  return true;
}

std::uint32_t NullAudioDevice::ClipChanges(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v ? v->changes : 0;
}

void NullAudioDevice::Update(float unscaledDeltaSeconds) {
  for (std::size_t i = 0; i < _voices.size(); ++i) {
    Voice& v = _voices[i];
    if (!v.alive || v.paused) continue;
    v.time += static_cast<double>(unscaledDeltaSeconds) * v.pitch;
    if (v.time < v.length) continue;
    // Looping comes before a next clip, which stays queued until looping is turned off. The
    // overshoot is kept: 2.3 s in a 2 s clip becomes 0.3 s.
    if (v.loop) {
      v.time = std::fmod(v.time, v.length);
    } else if (v.nextLength > 0.0) {
      // The time past the end counts towards the next clip: 5.1 s of a 5 s clip starts it at 0.1
      // s. A step longer than the whole next clip stops at its end, and the following Update deals
      // with that.
      v.time = std::min(v.time - v.length, v.nextLength);
      v.length = v.nextLength;
      v.nextLength = 0.0;
      ++v.changes;
    } else {
      Stop(MakeHandle(i, v.generation));
    }
  }
}

int NullAudioDevice::ActiveVoices() const {
  int n = 0;
  // Paused voices count too, since they still hold their slot.
  for (const Voice& v : _voices) n += v.alive ? 1 : 0;
  return n;
}

}  // namespace engine
