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
#include "engine/audio/AudioStreamer.h"

namespace engine {

using ALbitfieldSOFT = unsigned int;

// Mixing by OpenAL Soft: one device with its own context. Short clips become one buffer each, made
// the first time they play on this device. Streamed clips are decoded on the device's audio thread
// (AudioStreamer); the frame thread only hands the decoded frames to the mixer, one of two ways
// (EStreamPath). Mapped: each streamed voice plays one looping ring buffer, into which the frame
// thread copies the decoded frames behind the mixer's position. Queued: each streamed voice plays a
// queue of QUEUE_BUFFERS buffers of QUEUE_BUFFER_FRAMES; the frame thread unqueues those played and
// queues them again refilled. Either way the frame thread does not decode, and allocates nothing of
// its own (on the queued path the mixer allocates an entry of its queue per queued buffer). A
// streamed voice can be given the clip that follows it (SetNext): its frames follow the current
// clip's last ones in the ring or the queue, without a gap.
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
  // A streamed voice's ring buffer, and how close behind the mixer's position it is written.
  static constexpr int STREAM_RING_FRAMES = 32768;
  static constexpr int STREAM_MARGIN_FRAMES = 1024;
  // What a streamed voice has decoded before it starts.
  static constexpr int STREAM_PRIME_FRAMES = 8192;
  // The queued path: a stream's buffers (as much ahead as the ring holds), and how little may be left
  // queued on an output device before silence is queued rather than the mixer running dry.
  static constexpr int QUEUE_BUFFERS = 8;
  static constexpr int QUEUE_BUFFER_FRAMES = 4096;
  static constexpr int QUEUE_LOW_FRAMES = 4096;
  static constexpr int RAMP_FRAMES = 128;
  static constexpr double RAMP_DEVICE_SECONDS = 0.06;

  // The default output device; none, with the reason in `error`, when it does not open.
  static std::unique_ptr<OpenAlAudioDevice> OpenDefault(std::string& error, EStreamPath path = EStreamPath::Mapped);
  ~OpenAlAudioDevice() override;

  EAudioMode Mode() const override { return _loopback ? EAudioMode::Loopback : EAudioMode::Device; }
  std::string Describe() const override { return _name; }
  int Frequency() const override { return _frequency; }
  // How this device streams: the path asked for, or the queued one where the mixer cannot map.
  EStreamPath StreamPath() const { return _streamPath; }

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
  void SetListener(Vector3 position, Vector3 forward, Vector3 up) override;
  void SetMasterGain(float gain) override;
  void Update(float unscaledDeltaSeconds) override;
  int ActiveVoices() const override;

 protected:
  OpenAlAudioDevice(ALCdevice* device, ALCcontext* context, bool loopback, std::string name, EStreamPath path);
  // Refills streams, finishes ramped stops and pauses, frees ended voices.
  void Service();
  void MakeCurrent() const;
  // The clock ramps are measured on, in frames.
  virtual std::int64_t RampClock() const;
  // Frames a streamed voice must have ahead of the mixer's position after its service: the loopback
  // device waits for the audio thread to have them, as its rendering is not bound to the clock.
  virtual std::int64_t StreamLead() const { return 0; }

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
    // Streaming: frames of the ring counted from the stream's start.
    int stream = -1;                  // the audio thread's stream, -1 for a clip in memory
    std::shared_ptr<AudioClip> next;  // the clip that follows without a gap
    std::uint32_t changes = 0;        // times the voice moved on to its next clip
    bool primed = false;              // the source plays the ring
    bool failed = false;
    bool finished = false;        // it ends at `end`
    std::int64_t written = 0;     // frames copied into the ring (queued)
    std::int64_t played = 0;      // frames the mixer went past (of the buffers unqueued)
    std::int64_t lastOffset = 0;  // its position in the ring at the last service
    std::int64_t taken = 0;       // frames of the stream written (the rest of `written` is silence)
    std::int64_t silence = 0;     // silence written when the audio thread fell behind
    std::int64_t base = 0;        // the stream frame where the current clip's frame 0 is
    std::int64_t end = -1;        // the stream's end, once known
  };

  void ReleaseClip(const AudioClip& clip) override;
  Voice* Find(VoiceHandle handle);
  const Voice* Find(VoiceHandle handle) const;
  VoiceHandle HandleOf(const Voice& v) const;
  ALuint BufferFor(const AudioClip& clip);
  bool StartStream(Voice& v, double offset);
  bool MapRing(Voice& v);
  bool PrepareQueue(Voice& v);
  // Empties the voice's queue and rewinds its source (so that a held start reads nothing played).
  void ClearQueue(Voice& v);
  // Takes the audio thread's news: a failure, the switch to the next clip, the end. False on failure.
  bool Follow(Voice& v, const AudioStreamer::Status& status);
  void ServiceStream(Voice& v);
  void ServiceQueue(Voice& v);
  // Fills one idle buffer of the voice's queue with up to QUEUE_BUFFER_FRAMES decoded frames, the rest
  // silence, and queues it.
  bool QueueBuffer(Voice& v, std::int64_t& silence);
  // The stream frame the mixer is at.
  std::int64_t StreamPosition(const Voice& v) const;
  void Free(Voice& v);
  bool Ended(const Voice& v) const;

  std::string _name;
  std::vector<Voice> _voices;
  std::unordered_map<std::uint64_t, ALuint> _clipBuffers;
  std::unique_ptr<AudioStreamer> _streamer;  // the audio thread, from the first streamed play
  std::array<ALuint, AudioStreamer::MAX_STREAMS> _rings{};
  std::vector<float> _silence;
  bool _hasFloat = false;
  using BufferStorage = void (*)(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei, ALbitfieldSOFT);
  using MapBuffer = void* (*)(ALuint, ALsizei, ALsizei, ALbitfieldSOFT);
  using UnmapBuffer = void (*)(ALuint);
  static constexpr ALbitfieldSOFT MAP_WRITE_BIT = 0x2;
  static constexpr ALbitfieldSOFT MAP_PERSISTENT_BIT = 0x4;
  BufferStorage _bufferStorage = nullptr;
  MapBuffer _mapBuffer = nullptr;
  UnmapBuffer _unmapBuffer = nullptr;
  std::array<float*, AudioStreamer::MAX_STREAMS> _ringData{};  // the rings, mapped
  EStreamPath _streamPath = EStreamPath::Queued;
  // The queued path: each stream slot's buffers, those not queued now, and one buffer's samples.
  struct Queue {
    std::array<ALuint, QUEUE_BUFFERS> buffers{};
    std::array<ALuint, QUEUE_BUFFERS> idle{};
    int idleCount = 0;
  };
  std::array<Queue, AudioStreamer::MAX_STREAMS> _queues{};
  std::vector<float> _queueData;
  std::vector<std::int16_t> _queueShorts;  // for a mixer without float buffers
};

// OpenAL Soft's loopback device: the same mixer rendering stereo float samples into memory when we
// ask. With automatic rendering on (the default), each frame renders that frame's worth of sound;
// what is rendered is kept in memory when capturing and written to a WAV file when recording.
class LoopbackAudioDevice final : public OpenAlAudioDevice {
 public:
  static constexpr int CHANNELS = 2;
  static constexpr int SLICE_FRAMES = 256;

  static std::unique_ptr<LoopbackAudioDevice> Open(int frequency, std::string& error,
                                                   EStreamPath path = EStreamPath::Mapped);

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
  // The next slice at the highest pitch, and the resampler's look-ahead.
  std::int64_t StreamLead() const override { return SLICE_FRAMES * 9; }

 private:
  LoopbackAudioDevice(ALCdevice* device, ALCcontext* context, int frequency, EStreamPath path);
  void RenderSlice(float* out, int frames);

  bool _autoRender = true;
  bool _capture = false;
  double _pending = 0.0;
  std::vector<float> _captured;
  std::vector<float> _slice;
  std::unique_ptr<AudioFileWriter> _recorder;
};

}  // namespace engine
