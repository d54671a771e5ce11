#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioFile.h"

namespace engine {

// Mixing by OpenAL Soft: one device with its own context. Short clips become one buffer each, made
// the first time they play on this device; streamed clips are decoded in chunks into a small queue
// of buffers per voice, refilled as they play.
//
// No clicks: OpenAL Soft cuts a stopped or paused source to zero at once, but ramps a gain change
// within 64 frames. So a stop or a pause first sets the gain to zero and only stops or pauses the
// source once the ramp has surely been mixed (RAMP frames later on the loopback device, whose
// rendering we drive; RAMP_DEVICE_SECONDS of wall time on an output device, which mixes on its own
// thread in periods). A resumed source starts at gain zero and gets its gain back at the next
// service, so it ramps up as well.
class OpenAlAudioDevice : public AudioDevice {
 public:
  static constexpr int MAX_VOICES = 255;
  static constexpr int STREAM_BUFFERS = 4;
  static constexpr int STREAM_CHUNK_FRAMES = 8192;
  static constexpr int RAMP_FRAMES = 128;
  static constexpr double RAMP_DEVICE_SECONDS = 0.06;

  // The default output device; none, with the reason in `error`, when it does not open.
  static std::unique_ptr<OpenAlAudioDevice> OpenDefault(std::string& error);
  ~OpenAlAudioDevice() override;

  EAudioMode Mode() const override { return _loopback ? EAudioMode::Loopback : EAudioMode::Device; }
  std::string Describe() const override { return _name; }
  int Frequency() const override { return _frequency; }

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
  void SetListener(Vector3 position, Vector3 forward, Vector3 up) override;
  void SetMasterGain(float gain) override;
  void Update(float unscaledDeltaSeconds) override;
  int ActiveVoices() const override;

 protected:
  OpenAlAudioDevice(ALCdevice* device, ALCcontext* context, bool loopback, std::string name);
  // Refills streams, finishes ramped stops and pauses, frees ended voices.
  void Service();
  void MakeCurrent() const;
  // The clock ramps are measured on, in frames.
  virtual std::int64_t RampClock() const;

  ALCdevice* _device;
  ALCcontext* _context;
  bool _loopback;
  int _frequency = 44100;
  std::int64_t _renderedFrames = 0;

 private:
  enum class EState { Free, Playing, Stopping };
  struct Voice {
    ALuint source = 0;
    std::uint16_t generation = 1;
    EState state = EState::Free;
    bool paused = false;       // held by alSourcePause
    bool pausing = false;      // ramping down toward a pause
    bool restoreGain = false;  // resumed at gain zero; the gain comes back at the next service
    bool loop = false;
    float gain = 1.0f;
    std::int64_t rampEnd = 0;
    std::shared_ptr<AudioClip> clip;
    ALuint boundBuffer = 0;  // the clip buffer bound to the source (kept while free, for reuse)
    // Streaming.
    std::unique_ptr<AudioFileReader> reader;
    std::array<ALuint, STREAM_BUFFERS> buffers{};
    std::array<std::int64_t, STREAM_BUFFERS> queuedFrames{};  // frames per queued buffer, oldest first
    int queued = 0;
    std::int64_t playedFrames = 0;  // frames of buffers already played (grows across loops)
    bool endOfFile = false;
  };

  void ReleaseClip(const AudioClip& clip) override;
  Voice* Find(VoiceHandle handle);
  const Voice* Find(VoiceHandle handle) const;
  VoiceHandle HandleOf(const Voice& v) const;
  ALuint BufferFor(const AudioClip& clip);
  bool StartStream(Voice& v, double offset);
  bool FillStream(Voice& v);
  void ServiceStream(Voice& v);
  void Free(Voice& v);
  bool Ended(const Voice& v) const;

  std::string _name;
  std::vector<Voice> _voices;
  std::unordered_map<std::uint64_t, ALuint> _clipBuffers;
  std::vector<float> _chunk;  // decode scratch for streams
  bool _hasFloat = false;
};

// OpenAL Soft's loopback device: the same mixer rendering stereo float samples into memory when we
// ask. With automatic rendering on (the default), each frame renders that frame's worth of sound;
// what is rendered is kept in memory when capturing and written to a WAV file when recording.
class LoopbackAudioDevice final : public OpenAlAudioDevice {
 public:
  static constexpr int CHANNELS = 2;
  static constexpr int SLICE_FRAMES = 256;

  static std::unique_ptr<LoopbackAudioDevice> Open(int frequency, std::string& error);

  // Renders `frames` frames into `out` (2 × frames floats; may be nullptr), servicing the voices
  // every SLICE_FRAMES frames, and hands them to the capture and the recording.
  void Render(float* out, std::int64_t frames);
  void Update(float unscaledDeltaSeconds) override;

  void SetAutoRender(bool on) { _autoRender = on; }
  bool AutoRender() const { return _autoRender; }

  void SetCapture(bool on) { _capture = on; }
  // Every frame rendered while capturing, interleaved left, right.
  const std::vector<float>& Captured() const { return _captured; }
  void ClearCaptured() { _captured.clear(); }
  std::int64_t RenderedFrames() const { return _renderedFrames; }

  // Writes what is rendered from now on to a 16-bit WAV file, a file the user names (OutputFile): it
  // takes its name at StopRecording if all of it was written; a device (/dev/null) is written
  // straight.
  bool StartRecording(const std::filesystem::path& file, std::string& error);
  // False, with the reason logged, when the file could not be written.
  bool StopRecording();
  bool IsRecording() const { return _recorder != nullptr; }

 protected:
  std::int64_t RampClock() const override { return _renderedFrames; }

 private:
  LoopbackAudioDevice(ALCdevice* device, ALCcontext* context, int frequency);
  void RenderSlice(float* out, int frames);

  bool _autoRender = true;
  bool _capture = false;
  double _pending = 0.0;
  std::vector<float> _captured;
  std::vector<float> _slice;
  std::unique_ptr<AudioFileWriter> _recorder;
};

}  // namespace engine
