#pragma once
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// No output. Voices keep their clip's time on the loop's unscaled clock and end when the clip would
// have ended, so everything that waits for a sound to finish behaves as with a real device.
class NullAudioDevice final : public AudioDevice {
 public:
  static constexpr int MAX_VOICES = 256;

  NullAudioDevice();

  EAudioMode Mode() const override { return EAudioMode::Null; }
  std::string Describe() const override { return "no audio output"; }
  int Frequency() const override { return 44100; }

  VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, const VoiceSettings& settings) override;
  void Stop(VoiceHandle voice) override;
  void SetPaused(VoiceHandle voice, bool paused) override;
  void SetGain(VoiceHandle voice, float gain) override;
  void SetPitch(VoiceHandle voice, float pitch) override;
  void SetLooping(VoiceHandle voice, bool loop) override;
  void SetPosition(VoiceHandle voice, Vector3 position) override;
  bool IsAlive(VoiceHandle voice) const override;
  double Time(VoiceHandle voice) const override;
  void SetTime(VoiceHandle voice, double seconds) override;
  bool SetNext(VoiceHandle voice, const std::shared_ptr<AudioClip>& clip) override;
  std::uint32_t ClipChanges(VoiceHandle voice) const override;
  void SetListener(Vector3, Vector3, Vector3) override {}
  void SetMasterGain(float) override {}
  void Update(float unscaledDeltaSeconds) override;
  int ActiveVoices() const override;

 private:
  struct Voice {
    std::uint16_t generation = 1;
    bool alive = false;
    bool paused = false;
    bool loop = false;
    float pitch = 1.0f;
    double time = 0.0;
    double length = 0.0;
    double nextLength = 0.0;  // the clip that follows, when there is one
    std::uint32_t changes = 0;
  };
  Voice* Find(VoiceHandle handle);
  const Voice* Find(VoiceHandle handle) const;

  std::vector<Voice> _voices;
};

}  // namespace engine
