#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Vector3.h"

namespace engine {

class AudioClip;

// The kinds of audio back end.
enum class EAudioMode {
  Null,      // no output: voices keep time and end when their clip would, nothing is heard
  Device,    // the default output device, mixed by OpenAL Soft
  Loopback,  // OpenAL Soft mixing into memory: tests and recordings
};

// How an OpenAL device streams music to its mixer. Mapped: one looping ring buffer per stream,
// written in place while it plays (OpenAL Soft's mapped buffers, float samples). Queued: a few
// buffers per stream, unqueued once played and queued again refilled; the path of a mixer without
// mapped or float buffers. A device asked for the mapped path takes the queued one where its mixer
// cannot map.
enum class EStreamPath { Mapped, Queued };

// A playing clip on a back end. Zero is none; a stopped voice's handle reads as ended at once.
using VoiceHandle = std::uint32_t;

// What a voice starts with.
struct VoiceSettings {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool paused = false;
  bool spatial = false;  // positioned in the world (mono clips only); else heard straight, centred
  Vector3 position;
  double offsetSeconds = 0.0;
};

// One interface over the back ends. A voice is one play of one clip: starting takes a free voice,
// stopping ramps it to silence over a few milliseconds and frees it (so stopping and pausing never
// click). Main thread only.
class AudioDevice {
 public:
  virtual ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  virtual EAudioMode Mode() const = 0;
  virtual std::string Describe() const = 0;
  // The mixing rate in Hz.
  virtual int Frequency() const = 0;

  // Starts `clip`; 0 when it cannot (no free voice, a silent clip).
  virtual VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, const VoiceSettings& settings) = 0;
  // Ramps the voice down and frees it; the handle reads as ended at once.
  virtual void Stop(VoiceHandle voice) = 0;
  // Ramps down and holds the voice where it is, or goes on from there.
  virtual void SetPaused(VoiceHandle voice, bool paused) = 0;
  virtual void SetGain(VoiceHandle voice, float gain) = 0;
  virtual void SetPitch(VoiceHandle voice, float pitch) = 0;
  virtual void SetLooping(VoiceHandle voice, bool loop) = 0;
  virtual void SetPosition(VoiceHandle voice, Vector3 position) = 0;
  // Not ended: playing or paused.
  virtual bool IsAlive(VoiceHandle voice) const = 0;
  // The playing position in seconds within the clip.
  virtual double Time(VoiceHandle voice) const = 0;
  virtual void SetTime(VoiceHandle voice, double seconds) = 0;
  // The clip that follows the voice's clip without a gap once it ends (nullptr: none); the voice then
  // plays it as its own, and ClipChanges counts up. False when this back end cannot follow with it
  // (on the mixers: clips in memory, a different rate, or the clip's end already decoded); nothing
  // follows then and the voice ends with its clip.
  virtual bool SetNext(VoiceHandle voice, const std::shared_ptr<AudioClip>& clip) {
    (void)voice;
    (void)clip;
    return false;
  }
  // How many times the voice moved on to its next clip.
  virtual std::uint32_t ClipChanges(VoiceHandle voice) const {
    (void)voice;
    return 0;
  }

  virtual void SetListener(Vector3 position, Vector3 forward, Vector3 up) = 0;
  // The gain of everything (the global volume).
  virtual void SetMasterGain(float gain) = 0;

  // Once per frame with the frame's unscaled duration: refills streams, frees ended voices, finishes
  // ramped stops; the null back end advances its voices; the loopback one renders that much sound.
  virtual void Update(float unscaledDeltaSeconds) = 0;

  // Voices alive now (playing, paused or ramping down).
  virtual int ActiveVoices() const = 0;

  // Called by a clip as it goes: every live device forgets what it made of it.
  static void ClipDestroyed(const AudioClip& clip);

 protected:
  AudioDevice();
  virtual void ReleaseClip(const AudioClip& clip) { (void)clip; }
};

}  // namespace engine
