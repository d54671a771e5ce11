/*
 * Plays clips through OpenAL sources, with a fixed table of voices as the state that the methods
 * share. Play picks a voice, gives it a source and returns a handle; the other voice calls look
 * the voice up by that handle and do nothing when it is stale. A clip in memory is mixed from one
 * cached buffer, while a streamed one is fed from AudioStreamer by each Service. Update has to be
 * called regularly: it refills streams, carries out the stops and pauses that wait for their gain
 * ramp, and frees voices that have ended.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Any channel count other than 2 is taken as mono, here and in ShortFormat, so callers must bring
// clips of one or two channels.
ALenum FloatFormat(int channels) { return channels == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32; }
ALenum ShortFormat(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// Our world is left-handed (z forward); OpenAL's is right-handed.
void ToAl(Vector3 v, ALfloat* out) {
  out[0] = v.x;
  out[1] = v.y;
  // Flipping z alone converts between the two systems: (1, 2, 3) becomes (1, 2, -3). It holds for
  // directions as well, so SetListener uses it for forward and up.
  out[2] = -v.z;
}

}  // namespace

// Gives null with the reason in `error` when either step fails. From the constructor on, the
// returned object owns both device and context and closes them in its destructor.
std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenDefault(std::string& error, EStreamPath path) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no audio output device opens";
    return nullptr;
  }
  // The mixer's limiter on the output (on its own thread), should the sum of loud sounds still go over
  // full scale.
  const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    error = "the audio output device gives no context";
    // Nothing owns the device yet, so it has to be closed by hand on this way out.
    alcCloseDevice(device);
    return nullptr;
  }
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  return std::unique_ptr<OpenAlAudioDevice>(
      new OpenAlAudioDevice(device, context, false, name ? name : "audio output", path));
}

OpenAlAudioDevice::OpenAlAudioDevice(ALCdevice* device, ALCcontext* context, bool loopback, std::string name,
                                     EStreamPath path)
    : _device(device), _context(context), _loopback(loopback), _name(std::move(name)) {
  // The extension and function queries below answer for the current context, so this has to come
  // first.
  MakeCurrent();
  ALCint frequency = 0;
  alcGetIntegerv(_device, ALC_FREQUENCY, 1, &frequency);
  // If the query leaves 0, the default of 44100 stays, so ramp lengths are never computed from a
  // zero rate.
  if (frequency > 0) _frequency = frequency;
  _hasFloat = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
  // Mapped buffers (OpenAL Soft's experimental extension): a stream's ring is written in place while it
  // plays.
  if (alIsExtensionPresent("AL_SOFTX_map_buffer") == AL_TRUE) {
    _bufferStorage = reinterpret_cast<BufferStorage>(alGetProcAddress("alBufferStorageSOFT"));
    _mapBuffer = reinterpret_cast<MapBuffer>(alGetProcAddress("alMapBufferSOFT"));
    _unmapBuffer = reinterpret_cast<UnmapBuffer>(alGetProcAddress("alUnmapBufferSOFT"));
  }
  // Without them (another version of the mixer, the browser's), streams go through queued buffers.
  const bool mappable = _hasFloat && _bufferStorage && _mapBuffer && _unmapBuffer;
  // Decided once for the device's life; the stream code branches on it. On the queued path no ring
  // is ever mapped, so the `_ringData` entries stay null and the unmap function, which may be null
  // too, is not called.
  _streamPath = path == EStreamPath::Mapped && mappable ? EStreamPath::Mapped : EStreamPath::Queued;
  if (_streamPath == EStreamPath::Mapped)
    Log::Info("audio: music streams to \"{}\" through mapped ring buffers", _name);
  else if (path == EStreamPath::Queued)
    Log::Info("audio: music streams to \"{}\" through queued buffers, as asked", _name);
  else
    Log::Info("audio: music streams to \"{}\" through queued buffers (it has no mapped float buffers)", _name);
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // The table gets its full size here and is not resized later: HandleOf computes an index from a
  // voice's address, and pointers from Find must stay valid. Sources are only generated when a
  // voice first plays.
  _voices.resize(MAX_VOICES);
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
  MakeCurrent();
  // The audio thread ends first: it holds readers of clips that go with the voices.
  _streamer.reset();
  // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached to
  // a source.
  for (Voice& v : _voices) {
    if (!v.source) continue;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
  }
  for (std::size_t i = 0; i < _rings.size(); ++i) {
    if (_ringData[i]) _unmapBuffer(_rings[i]);
    if (_rings[i]) alDeleteBuffers(1, &_rings[i]);
    // The first name stands for the whole set: PrepareQueue either generates all the buffers or
    // resets them to 0.
    if (_queues[i].buffers[0]) alDeleteBuffers(QUEUE_BUFFERS, _queues[i].buffers.data());
  }
  for (auto& [id, buffer] : _clipBuffers) alDeleteBuffers(1, &buffer);
  // A context must not be current when it is destroyed, and the device can only be closed after
  // its context is gone.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(_context);
  alcCloseDevice(_device);
}

// Public methods that reach OpenAL call this first. Helpers such as Free, Ended, BufferFor and
// ServiceStream do not, and count on their caller having done it.
void OpenAlAudioDevice::MakeCurrent() const {
  // Every world has its own device and context; the one that works now must be OpenAL's current one.
  if (alcGetCurrentContext() != _context) alcMakeContextCurrent(_context);
}

std::int64_t OpenAlAudioDevice::RampClock() const {
  using namespace std::chrono;
  const auto us = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  // Wall time expressed in frames of the output rate, so that it compares directly with `rampEnd`.
  // Only differences matter, and the steady clock does not jump when the system time is set.
  return static_cast<std::int64_t>(static_cast<double>(us) * 1e-6 * _frequency);
}

// The low 16 bits hold the index plus one, the high 16 the generation. Index 4 in generation 3
// gives (3 << 16) | 5 = 196613. The plus one keeps 0 free to mean "no voice".
VoiceHandle OpenAlAudioDevice::HandleOf(const Voice& v) const {
  const auto index = static_cast<std::uint32_t>(&v - _voices.data());
  return (static_cast<std::uint32_t>(v.generation) << 16) | (index + 1);
}

// Only a playing voice of the same generation is found. A voice that is ramping down after Stop
// can therefore no longer be reached, though it still occupies its slot.
OpenAlAudioDevice::Voice* OpenAlAudioDevice::Find(VoiceHandle handle) {
  const std::size_t index = handle & 0xFFFFu;
  if (index == 0 || index > _voices.size()) return nullptr;
  Voice& v = _voices[index - 1];
  return v.state == EState::Playing && v.generation == (handle >> 16) ? &v : nullptr;
}

const OpenAlAudioDevice::Voice* OpenAlAudioDevice::Find(VoiceHandle handle) const {
  return const_cast<OpenAlAudioDevice*>(this)->Find(handle);
}

// Returns the clip's buffer on this device, uploading it at the first use and caching it by clip
// id, so that several voices can share it. Returns 0 on failure and caches nothing then, so a
// later Play tries again.
ALuint OpenAlAudioDevice::BufferFor(const AudioClip& clip) {
  if (auto it = _clipBuffers.find(clip.Id()); it != _clipBuffers.end()) return it->second;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const auto data = clip.Data();
  if (_hasFloat) {
    alBufferData(buffer, FloatFormat(clip.Channels()), data.data(), static_cast<ALsizei>(data.size_bytes()),
                 clip.Frequency());
  } else {
    // Without float support the samples are converted once, here. The clamp comes before the
    // scaling because a value over full scale would not fit: 1.5 becomes 32767, 0.5 becomes 16383.
    std::vector<std::int16_t> s(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
      s[i] = static_cast<std::int16_t>(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f);
    alBufferData(buffer, ShortFormat(clip.Channels()), s.data(), static_cast<ALsizei>(s.size() * 2), clip.Frequency());
  }
  if (alGetError() != AL_NO_ERROR) {
    Log::Error("audio: the clip \"{}\" cannot be handed to the mixer", clip.Name());
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  _clipBuffers.emplace(clip.Id(), buffer);
  return buffer;
}

void OpenAlAudioDevice::ReleaseClip(const AudioClip& clip) {
  auto it = _clipBuffers.find(clip.Id());
  if (it == _clipBuffers.end()) return;
  MakeCurrent();
  // Free voices are searched too, since they keep their last buffer bound for reuse. One source
  // left attached would make the delete below fail.
  for (Voice& v : _voices) {
    if (v.source && v.boundBuffer == it->second) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      v.boundBuffer = 0;
    }
  }
  alDeleteBuffers(1, &it->second);
  _clipBuffers.erase(it);
}

// Returns 0 when nothing plays: no valid clip, a failed upload, no free voice, no source, or a
// stream that cannot start. Otherwise the handle stays good until Stop is called or Service finds
// the voice ended.
VoiceHandle OpenAlAudioDevice::Play(const std::shared_ptr<AudioClip>& clip, const VoiceSettings& s) {
  if (!clip || !clip->IsValid()) return 0;
  MakeCurrent();
  const ALuint buffer = clip->IsStreamed() ? 0 : BufferFor(*clip);
  if (!clip->IsStreamed() && !buffer) return 0;
  // A free voice that already holds this clip's buffer, else any free voice.
  Voice* pick = nullptr;
  for (Voice& v : _voices) {
    if (v.state != EState::Free) continue;
    // A voice with the buffer already bound saves binding it again, so the search ends there.
    // Otherwise one that already has a source is preferred to one that would need a new source.
    if (buffer && v.boundBuffer == buffer) {
      pick = &v;
      break;
    }
    if (!pick || (pick->source == 0 && v.source != 0)) pick = &v;
  }
  if (!pick) {
    Log::Warning("audio: all {} voices are busy; \"{}\" is not played", MAX_VOICES, clip->Name());
    return 0;
  }
  Voice& v = *pick;
  if (!v.source) {
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR || !v.source) {
      // The voice is still marked free at this point, so there is nothing else to undo.
      v.source = 0;
      return 0;
    }
  }
  v.state = EState::Playing;
  v.clip = clip;
  v.loop = s.loop;
  v.gain = s.gain;
  v.paused = false;
  v.pausing = false;
  v.restoreGain = false;
  // The same limits as in SetPitch. The loopback device's StreamLead is computed for a pitch of up
  // to 8 (8 × 256 = 2048 of its 2304 frames), so a higher limit here needs a longer lead there.
  alSourcef(v.source, AL_PITCH, std::clamp(s.pitch, 0.01f, 8.0f));
  alSourcef(v.source, AL_GAIN, s.gain);
  // A voice that is not spatial sits at the listener's own position. The clamped distance model
  // treats distance 0 as the reference distance, so such a voice is not attenuated.
  alSourcei(v.source, AL_SOURCE_RELATIVE, s.spatial ? AL_FALSE : AL_TRUE);
  ALfloat p[3] = {0, 0, 0};
  if (s.spatial) ToAl(s.position, p);
  alSourcefv(v.source, AL_POSITION, p);
  const double offset = std::clamp(s.offsetSeconds, 0.0, clip->Length());
  if (clip->IsStreamed()) {
    // The source must be free of its static buffer before it takes a ring or a queue. Clearing
    // `boundBuffer` also keeps ReleaseClip and the search above from taking this voice for a
    // holder of that clip.
    if (v.boundBuffer) {
      alSourcei(v.source, AL_BUFFER, 0);
      v.boundBuffer = 0;
    }
    alSourcei(v.source, AL_LOOPING, AL_FALSE);  // a stream loops by reading its file again
    if (!StartStream(v, offset)) {
      // The voice is already marked playing and holds the clip; Free takes both back.
      Free(v);
      return 0;
    }
  } else {
    if (v.boundBuffer != buffer) {
      // OpenAL accepts a new buffer only on a source that is not playing or paused. Free has
      // stopped this one, or it has never played.
      alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
      v.boundBuffer = buffer;
    }
    alSourcei(v.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    // On a source that is not playing the offset is kept and takes effect at the next
    // alSourcePlay, so it must be set before the start.
    if (offset > 0.0) alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
  }
  if (s.paused) {
    // Held at its start: nothing is heard until it is resumed (which ramps up).
    alSourcef(v.source, AL_GAIN, 0.0f);
    v.paused = true;
    // The source has not started, so this leaves it as it is; SetPaused starts it later with
    // alSourcePlay. A held stream goes on being filled by Service meanwhile.
    if (!clip->IsStreamed()) alSourcePause(v.source);
  } else if (!clip->IsStreamed()) {
    alSourcePlay(v.source);  // a stream starts once its ring holds its first frames
  }
  return HandleOf(v);
}

bool OpenAlAudioDevice::StartStream(Voice& v, double offset) {
  if (!_streamer) {
    _streamer = std::make_unique<AudioStreamer>();
    if (_streamPath == EStreamPath::Mapped) {
      // Sized for stereo, 32768 × 2 floats; a mono ring reads only the first half.
      _silence.assign(static_cast<std::size_t>(STREAM_RING_FRAMES) * 2, 0.0f);
    } else {
      _queueData.assign(static_cast<std::size_t>(QUEUE_BUFFER_FRAMES) * 2, 0.0f);
      if (!_hasFloat) _queueShorts.assign(_queueData.size(), 0);
    }
  }
  // The start in frames of the clip: 2 seconds at 44100 Hz is frame 88200.
  const auto start = static_cast<std::int64_t>(offset * v.clip->Frequency());
  const int stream = _streamer->Open(*v.clip, v.loop, start);
  if (stream < 0) {
    Log::Warning("audio: {} streams play already; \"{}\" is not played", AudioStreamer::MAX_STREAMS, v.clip->Name());
    return false;
  }
  v.stream = stream;
  if (!(_streamPath == EStreamPath::Mapped ? MapRing(v) : PrepareQueue(v))) {
    Log::Error("audio: the stream of \"{}\" cannot be handed to the mixer", v.clip->Name());
    // The source lets go of the ring or queue before the stream slot is given back, because the
    // next stream in that slot uses the same buffers. With `stream` at -1, the Free that follows
    // in Play does not close it a second time.
    alSourcei(v.source, AL_BUFFER, 0);
    _streamer->Close(stream);
    v.stream = -1;
    return false;
  }
  v.next.reset();
  v.changes = 0;
  v.primed = v.failed = v.finished = false;
  v.written = v.played = v.lastOffset = v.taken = v.silence = 0;
  // Stream frames count from 0 at the point where playing began, so the clip's own frame 0 lies
  // before them. Started at frame 88200, `base` is -88200, and Time reads 0 + 88200 frames, or 2
  // seconds at 44100 Hz.
  v.base = -start;
  v.end = -1;
  return true;
}

bool OpenAlAudioDevice::MapRing(Voice& v) {
  // The ring starts silent and stays mapped while it plays; it is specified again only while no source
  // holds it (the same size again reuses its memory).
  const auto slot = static_cast<std::size_t>(v.stream);
  ALuint& ring = _rings[slot];
  // Rings belong to stream slots, not to voices; they are generated once and reused by whichever
  // voice gets the slot next.
  if (!ring) alGenBuffers(1, &ring);
  // The old mapping has to end before the storage is specified anew, since that may change its
  // size when the channel count differs.
  if (_ringData[slot]) _unmapBuffer(ring);
  const int channels = v.clip->Channels();
  const auto bytes = static_cast<ALsizei>(static_cast<std::size_t>(STREAM_RING_FRAMES) *
                                          static_cast<std::size_t>(channels) * sizeof(float));
  _bufferStorage(ring, FloatFormat(channels), _silence.data(), bytes, v.clip->Frequency(),
                 MAP_WRITE_BIT | MAP_PERSISTENT_BIT);
  _ringData[slot] = static_cast<float*>(_mapBuffer(ring, 0, bytes, MAP_WRITE_BIT | MAP_PERSISTENT_BIT));
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(ring));
  alSourcei(v.source, AL_LOOPING, AL_TRUE);  // the ring loops; the stream's own loop is the audio thread's
  // OpenAL keeps the first error until it is read, so this one check covers the calls above.
  return alGetError() == AL_NO_ERROR && _ringData[slot];
}

bool OpenAlAudioDevice::PrepareQueue(Voice& v) {
  Queue& q = _queues[static_cast<std::size_t>(v.stream)];
  if (!q.buffers[0]) {
    alGenBuffers(QUEUE_BUFFERS, q.buffers.data());
    if (alGetError() != AL_NO_ERROR) {
      // Zeros mark the set as not generated, so the next stream in this slot tries again and the
      // destructor skips it.
      q.buffers.fill(0);
      return false;
    }
  }
  ClearQueue(v);
  return alGetError() == AL_NO_ERROR;
}

void OpenAlAudioDevice::ClearQueue(Voice& v) {
  // A source that stopped reads every buffer as played; a rewound one reads none.
  alSourceRewind(v.source);
  // Setting buffer 0 drops the whole queue at once, played or not, which is why the full set can
  // be listed as idle below.
  alSourcei(v.source, AL_BUFFER, 0);
  Queue& q = _queues[static_cast<std::size_t>(v.stream)];
  q.idle = q.buffers;
  q.idleCount = QUEUE_BUFFERS;
}

// Frames of the stream heard so far, without the silence put in when decoding fell behind. In the
// ring the offset wraps: from 32000 at the last service to 500 now is 32768 - 32000 + 500 = 1268
// frames. It changes no state, so Time and IsAlive can ask between services.
std::int64_t OpenAlAudioDevice::StreamPosition(const Voice& v) const {
  if (!v.primed) return 0;
  ALint offset = 0;
  alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
  if (_streamPath == EStreamPath::Queued) {
    // The offset counts from the first buffer still queued; a source that stopped has played them all.
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // With 8192 frames unqueued, an offset of 1000 and 512 frames of inserted silence, the stream
    // is at frame 8680.
    return (state == AL_STOPPED ? v.written : v.played + offset) - v.silence;
  }
  const std::int64_t moved =
      offset >= v.lastOffset ? offset - v.lastOffset : STREAM_RING_FRAMES - v.lastOffset + offset;
  return v.played + moved - v.silence;
}

// Call it after `played` has been brought up to date, as the position decides whether the switch
// has been heard yet. The next clip is decoded well before that, so the voice keeps its old clip
// until the mixer really gets there.
bool OpenAlAudioDevice::Follow(Voice& v, const AudioStreamer::Status& status) {
  if (status.failed) {
    v.failed = true;
    return false;
  }
  if (status.switchAt >= 0 && StreamPosition(v) >= status.switchAt) {
    // Time now counts from the new clip's start: with a switch at 100000 and the mixer at 100300,
    // it reads 300 frames.
    v.base = status.switchAt;
    if (v.next) v.clip = std::move(v.next);
    v.next.reset();
    ++v.changes;
    _streamer->Switched(v.stream);
  }
  v.end = status.end;
  return true;
}

// Follows the mixer through the ring, moves the voice on to its next clip where the mixer passed
// into it, and copies what the audio thread decoded into the ring behind the mixer's position.
void OpenAlAudioDevice::ServiceStream(Voice& v) {
  if (_streamPath == EStreamPath::Queued) {
    ServiceQueue(v);
    return;
  }
  const int stream = v.stream;
  float* ring = _ringData[static_cast<std::size_t>(stream)];
  if (v.primed) {
    ALint offset = 0;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    // The ring offset tells nothing about whole rounds, so a service is needed at least once per
    // round: 32768 frames, about 0.74 seconds at 44100 Hz and pitch 1.
    v.played += offset >= v.lastOffset ? offset - v.lastOffset : STREAM_RING_FRAMES - v.lastOffset + offset;
    v.lastOffset = offset;
  }
  const std::int64_t lead = StreamLead();
  if (lead > 0) {
    // A voice that has not started needs all it starts with.
    const std::int64_t want = v.primed ? lead : std::max<std::int64_t>(lead, STREAM_PRIME_FRAMES);
    // Blocks only where StreamLead is above 0. With 1000 frames ahead and a lead of 2304, it waits
    // for the missing 1304.
    if (v.written - v.played < want) _streamer->WaitFor(stream, want - (v.written - v.played));
  }
  // On failure nothing more is written; `failed` makes Ended true, and Service frees the voice
  // right after.
  if (!Follow(v, _streamer->GetStatus(stream))) return;

  const int channels = _streamer->Channels(stream);
  const auto frameBytes = static_cast<std::size_t>(channels) * sizeof(float);
  // Writing stops 1024 frames short of a full round ahead, so it does not overwrite what the mixer
  // is reading. With `played` at 10000 the limit is frame 41744.
  const std::int64_t target = v.played + STREAM_RING_FRAMES - STREAM_MARGIN_FRAMES;
  auto put = [&](const float* data, std::int64_t frames) {
    const std::int64_t at = v.written % STREAM_RING_FRAMES;
    // One call never crosses the ring's end. With `written` at 32000, a target of 35000 and 2000
    // frames on offer, it copies 768; the caller loops and puts the rest at the ring's start.
    frames = std::min({frames, target - v.written, STREAM_RING_FRAMES - at});
    std::memcpy(ring + static_cast<std::size_t>(at) * static_cast<std::size_t>(channels), data,
                static_cast<std::size_t>(frames) * frameBytes);
    v.written += frames;
    return frames;
  };
  while (v.written < target) {
    const std::span<const float> ready = _streamer->Peek(stream);
    // Nothing decoded at the moment is no error: the next service takes up from the same frame.
    if (ready.empty()) break;
    const std::int64_t n = put(ready.data(), static_cast<std::int64_t>(ready.size()) / channels);
    v.taken += n;
    _streamer->Consume(stream, n);
  }
  // Past the end the ring must hold silence, or the mixer would go round it again.
  if (v.end >= 0 && v.taken >= v.end && !v.finished) v.finished = _streamer->Finish(stream);
  if (v.finished)
    while (v.written < target) put(_silence.data(), target - v.written);
  // An output device whose audio thread fell behind: silence, rather than the ring's old frames.
  if (v.primed && lead == 0 && !v.finished && v.written - v.played < STREAM_MARGIN_FRAMES / 2) {
    // Fewer than 512 frames ahead are topped up towards 1024. They are counted in `silence`, which
    // StreamPosition subtracts, so the clip's time stands still while they play.
    const std::int64_t gap = STREAM_MARGIN_FRAMES - (v.written - v.played);
    v.silence += put(_silence.data(), gap);
  }
  // A stream shorter than 8192 frames never reaches that mark, so having finished counts as ready
  // too. A paused voice becomes primed without starting, and SetPaused then starts it.
  if (!v.primed && (v.written >= STREAM_PRIME_FRAMES || v.finished)) {
    v.primed = true;
    v.lastOffset = 0;
    if (!v.paused && !v.pausing) alSourcePlay(v.source);
  }
}

// Unqueues the buffers the mixer played, moves the voice on to its next clip where the mixer passed
// into it, and queues the idle buffers again, each full of decoded frames: only the stream's last
// one, or one the audio thread could not fill in time on an output device, is made up with silence.
void OpenAlAudioDevice::ServiceQueue(Voice& v) {
  const int stream = v.stream;
  Queue& q = _queues[static_cast<std::size_t>(stream)];
  ALint state = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (v.primed) {
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    // The bound on `idleCount` keeps the writes into `idle` within the array.
    for (; processed > 0 && q.idleCount < QUEUE_BUFFERS; --processed) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(v.source, 1, &buffer);
      q.idle[static_cast<std::size_t>(q.idleCount++)] = buffer;
      v.played += QUEUE_BUFFER_FRAMES;
    }
    // A source that ran dry reads every buffer queued as played, even those queued after; rewound, it
    // reads none.
    if (state == AL_STOPPED) alSourceRewind(v.source);
  }
  if (!Follow(v, _streamer->GetStatus(stream))) return;
  // Where the mixer is in the buffers still queued.
  ALint offset = 0;
  // A stopped source has had its buffers unqueued and its offset no longer counts. `state` keeps
  // the value read at the top, even after the rewind, and the restart at the end depends on that.
  if (v.primed && state != AL_STOPPED) alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
  const std::int64_t mixed = v.played + offset;
  const std::int64_t lead = StreamLead();
  const std::int64_t want = v.primed ? lead : std::max<std::int64_t>(lead, STREAM_PRIME_FRAMES);
  while (q.idleCount > 0 && !v.finished) {
    const std::int64_t ahead = v.written - mixed;
    // `ahead` grows by 4096 with each buffer queued. A loopback voice that has not started wants
    // 8192, so it waits for the first two buffers and takes further ones only if they are ready.
    if (lead > 0 && ahead < want) _streamer->WaitFor(stream, QUEUE_BUFFER_FRAMES);
    const AudioStreamer::Status status = _streamer->GetStatus(stream);
    if (status.failed) {
      v.failed = true;
      return;
    }
    v.end = status.end;
    bool last = false;
    if (status.available < QUEUE_BUFFER_FRAMES) {
      // All that is left of the stream, or an output device's mixer about to run dry.
      last = v.end >= 0 && v.taken + status.available >= v.end && _streamer->Finish(stream);
      if (last && status.available == 0) {
        // The earlier buffers already hold the whole stream, so an extra one of pure silence is
        // not queued.
        v.finished = true;
        break;
      }
      // A part-filled buffer is queued only when a running output device has less than one buffer
      // left. Otherwise the frames wait until a later service can fill a whole one.
      if (!last && !(v.primed && lead == 0 && ahead < QUEUE_LOW_FRAMES)) break;
    }
    std::int64_t silence = 0;
    if (!QueueBuffer(v, silence)) {
      Log::Error("audio: the stream of \"{}\" cannot be queued on the mixer", v.clip->Name());
      v.failed = true;
      return;
    }
    if (!last) v.silence += silence;  // past the end it is no part of the stream
    // Say the end is 10000, 8192 frames are taken and 1808 available: this buffer is the last,
    // with 2288 frames of silence behind the stream. Ended goes by `end`, so it does not wait for
    // them.
    v.finished = last;
  }
  if (!v.primed && (v.written >= STREAM_PRIME_FRAMES || v.finished)) {
    v.primed = true;
    if (!v.paused && !v.pausing) alSourcePlay(v.source);
  } else if (v.primed && state == AL_STOPPED && !v.paused && !v.pausing && v.written > v.played) {
    // The mixer ran dry (the frame thread was held up): it goes on with what is queued now.
    alSourcePlay(v.source);
  }
}

bool OpenAlAudioDevice::QueueBuffer(Voice& v, std::int64_t& silence) {
  Queue& q = _queues[static_cast<std::size_t>(v.stream)];
  const int channels = _streamer->Channels(v.stream);
  const auto width = static_cast<std::size_t>(channels);
  std::int64_t filled = 0;
  while (filled < QUEUE_BUFFER_FRAMES) {
    const std::span<const float> ready = _streamer->Peek(v.stream);
    if (ready.empty()) break;
    // Peek may hand out the frames in pieces, so the loop gathers them. The size is in samples,
    // hence the division by the channel count.
    const std::int64_t n =
        std::min<std::int64_t>(static_cast<std::int64_t>(ready.size() / width), QUEUE_BUFFER_FRAMES - filled);
    std::memcpy(_queueData.data() + static_cast<std::size_t>(filled) * width, ready.data(),
                static_cast<std::size_t>(n) * width * sizeof(float));
    _streamer->Consume(v.stream, n);
    filled += n;
  }
  const std::size_t samples = static_cast<std::size_t>(QUEUE_BUFFER_FRAMES) * width;
  // The staging vector is shared by the streams and still holds the previous fill, so the rest
  // must be cleared.
  std::fill(_queueData.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(filled) * width),
            _queueData.begin() + static_cast<std::ptrdiff_t>(samples), 0.0f);
  v.taken += filled;
  silence = QUEUE_BUFFER_FRAMES - filled;
  // Every buffer has the same size, so the mixer keeps its memory from one fill to the next.
  const ALuint buffer = q.idle[static_cast<std::size_t>(--q.idleCount)];
  if (_hasFloat) {
    alBufferData(buffer, FloatFormat(channels), _queueData.data(), static_cast<ALsizei>(samples * sizeof(float)),
                 v.clip->Frequency());
  } else {
    for (std::size_t i = 0; i < samples; ++i)
      _queueShorts[i] = static_cast<std::int16_t>(std::clamp(_queueData[i], -1.0f, 1.0f) * 32767.0f);
    alBufferData(buffer, ShortFormat(channels), _queueShorts.data(),
                 static_cast<ALsizei>(samples * sizeof(std::int16_t)), v.clip->Frequency());
  }
  alSourceQueueBuffers(v.source, 1, &buffer);
  v.written += QUEUE_BUFFER_FRAMES;
  if (alGetError() == AL_NO_ERROR) return true;
  // The buffer did not reach the queue, so it goes back among the idle ones. The decoded frames
  // are already consumed, and the caller gives up the stream.
  q.idle[static_cast<std::size_t>(q.idleCount++)] = buffer;
  return false;
}

bool OpenAlAudioDevice::Ended(const Voice& v) const {
  // A stream cannot be judged by the source's state: a ring loops for ever, and a queue that ran
  // dry also reads as stopped. It has ended once its last real frame has been mixed.
  if (v.stream >= 0) return v.failed || (v.primed && v.finished && StreamPosition(v) >= v.end);
  // A pause is no end, and a voice held from its start has a source that never played.
  if (v.paused || v.pausing) return false;
  ALint state = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state == AL_STOPPED;
}

// Ends the voice at once, without a ramp, so the gain should be down already or the sound over.
// The source is kept for the next Play, and so is the static buffer bound to it.
void OpenAlAudioDevice::Free(Voice& v) {
  alSourceStop(v.source);
  if (v.stream >= 0) {
    if (_streamPath == EStreamPath::Queued) ClearQueue(v);
    alSourcei(v.source, AL_BUFFER, 0);
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
    // The stream is closed before the clips are released below, because the audio thread may still
    // be reading them.
    _streamer->Close(v.stream);
    v.stream = -1;
    v.next.reset();
  }
  v.clip.reset();
  v.state = EState::Free;
  v.paused = v.pausing = v.restoreGain = false;
}

void OpenAlAudioDevice::Stop(VoiceHandle handle) {
  Voice* v = Find(handle);
  if (!v) return;
  MakeCurrent();
  // The handle dies here, not when the ramp ends. The count wraps from 65535 to 1, leaving out 0.
  v->generation = static_cast<std::uint16_t>(v->generation == 0xFFFF ? 1 : v->generation + 1);
  if (v->paused) {  // silent already
    Free(*v);
    return;
  }
  alSourcef(v->source, AL_GAIN, 0.0f);
  v->state = EState::Stopping;
  // On an output device at 48000 Hz, 0.06 seconds is 2880 frames; the loopback clock counts
  // rendered frames and needs just 128.
  v->rampEnd = RampClock() + (_loopback ? RAMP_FRAMES : static_cast<std::int64_t>(RAMP_DEVICE_SECONDS * _frequency));
}

void OpenAlAudioDevice::SetPaused(VoiceHandle handle, bool paused) {
  Voice* v = Find(handle);
  if (!v) return;
  MakeCurrent();
  if (paused) {
    if (v->paused || v->pausing) return;
    alSourcef(v->source, AL_GAIN, 0.0f);
    v->pausing = true;
    v->restoreGain = false;
    v->rampEnd = RampClock() + (_loopback ? RAMP_FRAMES : static_cast<std::int64_t>(RAMP_DEVICE_SECONDS * _frequency));
  } else if (v->pausing) {
    // The source has not been paused yet, so bringing back the gain is enough.
    v->pausing = false;
    alSourcef(v->source, AL_GAIN, v->gain);
  } else if (v->paused) {
    v->paused = false;
    // A stream that is not primed has too little to play; the stream service starts it once it
    // has.
    if (v->stream < 0 || v->primed) alSourcePlay(v->source);
    v->restoreGain = true;
  }
}

void OpenAlAudioDevice::SetGain(VoiceHandle handle, float gain) {
  Voice* v = Find(handle);
  if (!v) return;
  v->gain = gain;
  // Setting the gain now would make a fading or held voice audible. The stored value is applied
  // when the voice resumes.
  if (v->paused || v->pausing || v->restoreGain) return;
  MakeCurrent();
  alSourcef(v->source, AL_GAIN, gain);
}

void OpenAlAudioDevice::SetPitch(VoiceHandle handle, float pitch) {
  if (Voice* v = Find(handle)) {
    MakeCurrent();
    alSourcef(v->source, AL_PITCH, std::clamp(pitch, 0.01f, 8.0f));
  }
}

void OpenAlAudioDevice::SetLooping(VoiceHandle handle, bool loop) {
  Voice* v = Find(handle);
  if (!v) return;
  v->loop = loop;
  if (v->stream >= 0) {
    _streamer->SetLoop(v->stream, loop);
    return;
  }
  MakeCurrent();
  alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioDevice::SetPosition(VoiceHandle handle, Vector3 position) {
  if (Voice* v = Find(handle)) {
    MakeCurrent();
    ALfloat p[3];
    ToAl(position, p);
    alSourcefv(v->source, AL_POSITION, p);
  }
}

bool OpenAlAudioDevice::IsAlive(VoiceHandle handle) const {
  const Voice* v = Find(handle);
  if (!v) return false;
  MakeCurrent();
  // Turns false as soon as the sound is over, even if Service has not freed the voice yet.
  return !Ended(*v);
}

double OpenAlAudioDevice::Time(VoiceHandle handle) const {
  const Voice* v = Find(handle);
  if (!v) return 0.0;
  MakeCurrent();
  std::int64_t frames = 0;
  if (v->stream >= 0) {
    frames = StreamPosition(*v) - v->base;
  } else {
    ALint offset = 0;
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
    frames = offset;
  }
  const std::int64_t length = v->clip->Samples();
  // A looping stream's position keeps growing: frame 250000 of a clip of 100000 frames is 50000
  // into the third pass.
  if (length > 0) frames %= length;
  return static_cast<double>(frames) / v->clip->Frequency();
}

void OpenAlAudioDevice::SetTime(VoiceHandle handle, double seconds) {
  Voice* v = Find(handle);
  if (!v) return;
  MakeCurrent();
  seconds = std::clamp(seconds, 0.0, v->clip->Length());
  if (v->stream < 0) {
    alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
    return;
  }
  // The stream starts again from there: the ring or the queue is filled anew before the source goes on.
  if (_streamPath == EStreamPath::Queued)
    ClearQueue(*v);
  else
    alSourceRewind(v->source);
  const auto start = static_cast<std::int64_t>(seconds * v->clip->Frequency());
  // The following clip is passed again, so a transition set by SetNext outlives the seek.
  _streamer->Seek(v->stream, *v->clip, v->next.get(), start);
  // No longer primed, the voice is started by the stream service once 8192 new frames are in,
  // unless it is paused. The counters must go to zero together with the source's rewind, as they
  // are measured against its offset.
  v->primed = v->finished = false;
  v->written = v->played = v->lastOffset = v->taken = v->silence = 0;
  v->base = -start;
  v->end = -1;
}

bool OpenAlAudioDevice::SetNext(VoiceHandle handle, const std::shared_ptr<AudioClip>& clip) {
  Voice* v = Find(handle);
  if (!v || v->stream < 0) return false;
  if (clip && (!clip->IsValid() || !clip->IsStreamed())) return false;
  if (!_streamer->SetNext(v->stream, clip.get())) return false;
  // The audio thread gets a plain pointer; this shared one keeps the clip alive until the switch,
  // and is stored only once the streamer has accepted it.
  v->next = clip;
  return true;
}

std::uint32_t OpenAlAudioDevice::ClipChanges(VoiceHandle handle) const {
  const Voice* v = Find(handle);
  return v ? v->changes : 0;
}

void OpenAlAudioDevice::SetListener(Vector3 position, Vector3 forward, Vector3 up) {
  MakeCurrent();
  ALfloat p[3];
  ToAl(position, p);
  alListenerfv(AL_POSITION, p);
  // OpenAL takes the orientation as one array of six: forward first, then up.
  ALfloat o[6];
  ToAl(forward, o);
  ToAl(up, o + 3);
  alListenerfv(AL_ORIENTATION, o);
}

void OpenAlAudioDevice::SetMasterGain(float gain) {
  MakeCurrent();
  // OpenAL rejects a negative gain and would keep the old one, so it is raised to 0.
  alListenerf(AL_GAIN, std::max(0.0f, gain));
}

void OpenAlAudioDevice::Service() {
  const std::int64_t now = RampClock();
  for (Voice& v : _voices) {
    switch (v.state) {
      case EState::Free:
        break;
      case EState::Stopping:
        if (now >= v.rampEnd) Free(v);
        break;
      case EState::Playing:
        // The ramp is dealt with before the stream is serviced, so a voice that pauses now is not
        // restarted by it.
        if (v.pausing && now >= v.rampEnd) {
          alSourcePause(v.source);
          v.pausing = false;
          v.paused = true;
        } else if (v.restoreGain) {
          alSourcef(v.source, AL_GAIN, v.gain);
          v.restoreGain = false;
        }
        if (v.stream >= 0) ServiceStream(v);
        if (Ended(v)) {
          // The handle must stop matching before the slot is free for another sound, as it does in
          // Stop.
          v.generation = static_cast<std::uint16_t>(v.generation == 0xFFFF ? 1 : v.generation + 1);
          Free(v);
        }
        break;
    }
  }
}

// The frame's duration is not needed: ramps run on RampClock and streams follow the mixer's own
// position.
void OpenAlAudioDevice::Update(float) {
  MakeCurrent();
  Service();
}

int OpenAlAudioDevice::ActiveVoices() const {
  int n = 0;
  // Voices still ramping down after Stop count too, since Play cannot use them yet.
  for (const Voice& v : _voices) n += v.state != EState::Free ? 1 : 0;
  return n;
}

}  // namespace engine
