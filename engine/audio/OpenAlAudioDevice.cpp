/*
 * Plays clips through OpenAL on a fixed array of voices, each with one source made on first use
 * and then kept. Clips held in memory share one buffer per clip; streamed ones decode their file
 * into a queue of buffers owned by the voice. A voice goes from Free to Playing and, when stopped
 * while audible, through Stopping; Service, run from Update, finishes ramps, refills streams and
 * frees ended voices. Handles carry a generation that moves on when a voice stops or ends, so old
 * ones are ignored. The context must be current before OpenAL is called, which MakeCurrent sees
 * to.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

ALenum FloatFormat(int channels) { return channels == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32; }
ALenum ShortFormat(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// Our world is left-handed (z forward); OpenAL's is right-handed.
void ToAl(Vector3 v, ALfloat* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

}  // namespace

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenDefault(std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no audio output device opens";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    error = "the audio output device gives no context";
    alcCloseDevice(device);
    return nullptr;
  }
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  return std::unique_ptr<OpenAlAudioDevice>(
      new OpenAlAudioDevice(device, context, false, name ? name : "audio output"));
}

OpenAlAudioDevice::OpenAlAudioDevice(ALCdevice* device, ALCcontext* context, bool loopback, std::string name)
    : _device(device), _context(context), _loopback(loopback), _name(std::move(name)) {
  MakeCurrent();
  ALCint frequency = 0;
  alcGetIntegerv(_device, ALC_FREQUENCY, 1, &frequency);
  if (frequency > 0) _frequency = frequency;
  _hasFloat = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Sized once and left alone: HandleOf derives a slot from a voice's address, and Play and Find
  // work with pointers into the array.
  _voices.resize(MAX_VOICES);
  _chunk.resize(static_cast<std::size_t>(STREAM_CHUNK_FRAMES) * 2);
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
  MakeCurrent();
  // Sources go before buffers, since OpenAL refuses to delete a buffer that a source still uses,
  // and both go while the context is current.
  for (Voice& v : _voices) {
    if (!v.source) continue;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
    if (v.buffers[0]) alDeleteBuffers(STREAM_BUFFERS, v.buffers.data());
  }
  for (auto& [id, buffer] : _clipBuffers) alDeleteBuffers(1, &buffer);
  // A context must not be current when it is destroyed.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(_context);
  alcCloseDevice(_device);
}

void OpenAlAudioDevice::MakeCurrent() const {
  // Every world has its own device and context; the one that works now must be OpenAL's current one.
  if (alcGetCurrentContext() != _context) alcMakeContextCurrent(_context);
}

// Gives the steady clock in frames at the mixing rate, the unit of rampEnd: 2.5 s at 48000 Hz is
// 120000.
std::int64_t OpenAlAudioDevice::RampClock() const {
  using namespace std::chrono;
  const auto us = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<std::int64_t>(static_cast<double>(us) * 1e-6 * _frequency);
}

// The slot number plus one fills the low 16 bits and the generation the high ones, so slot 4 at
// generation 2 gives 0x00020005 and zero is left to mean no voice.
VoiceHandle OpenAlAudioDevice::HandleOf(const Voice& v) const {
  const auto index = static_cast<std::uint32_t>(&v - _voices.data());
  return (static_cast<std::uint32_t>(v.generation) << 16) | (index + 1);
}

// Only Playing voices are found, so one that is ramping down already counts as gone to its caller.
OpenAlAudioDevice::Voice* OpenAlAudioDevice::Find(VoiceHandle handle) {
  const std::size_t index = handle & 0xFFFFu;
  if (index == 0 || index > _voices.size()) return nullptr;
  Voice& v = _voices[index - 1];
  return v.state == EState::Playing && v.generation == (handle >> 16) ? &v : nullptr;
}

const OpenAlAudioDevice::Voice* OpenAlAudioDevice::Find(VoiceHandle handle) const {
  return const_cast<OpenAlAudioDevice*>(this)->Find(handle);
}

// Uploads the samples at the clip's first play and returns the same buffer for later ones; 0 means
// the upload failed and nothing is cached, so the next play tries again.
ALuint OpenAlAudioDevice::BufferFor(const AudioClip& clip) {
  if (auto it = _clipBuffers.find(clip.Id()); it != _clipBuffers.end()) return it->second;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const auto data = clip.Data();
  if (_hasFloat) {
    alBufferData(buffer, FloatFormat(clip.Channels()), data.data(), static_cast<ALsizei>(data.size_bytes()),
                 clip.Frequency());
  } else {
    // Without float support the samples become 16-bit; the clamp comes first because a value such
    // as 1.5 would overflow the integer, and 0.5 becomes 16383.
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
  // Free voices keep their last clip's buffer bound, so it must be detached from each of them
  // before OpenAL will delete it.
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

VoiceHandle OpenAlAudioDevice::Play(const std::shared_ptr<AudioClip>& clip, const VoiceSettings& s) {
  if (!clip || !clip->IsValid()) return 0;
  MakeCurrent();
  const ALuint buffer = clip->IsStreamed() ? 0 : BufferFor(*clip);
  if (!clip->IsStreamed() && !buffer) return 0;
  // A free voice that already holds this clip's buffer, else any free voice.
  Voice* pick = nullptr;
  for (Voice& v : _voices) {
    if (v.state != EState::Free) continue;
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
      v.source = 0;
      return 0;
    }
  }
  // Set before StartStream, which finds the file through v.clip and the looping through v.loop.
  v.state = EState::Playing;
  v.clip = clip;
  v.loop = s.loop;
  v.gain = s.gain;
  v.paused = false;
  v.pausing = false;
  v.restoreGain = false;
  alSourcef(v.source, AL_PITCH, std::clamp(s.pitch, 0.01f, 8.0f));
  alSourcef(v.source, AL_GAIN, s.gain);
  // A listener-relative source at the origin sits on the listener, which gives centred sound
  // without distance falloff.
  alSourcei(v.source, AL_SOURCE_RELATIVE, s.spatial ? AL_FALSE : AL_TRUE);
  ALfloat p[3] = {0, 0, 0};
  if (s.spatial) ToAl(s.position, p);
  alSourcefv(v.source, AL_POSITION, p);
  const double offset = std::clamp(s.offsetSeconds, 0.0, clip->Length());
  if (clip->IsStreamed()) {
    // OpenAL does not queue buffers on a source that has a static buffer attached, so that one is
    // taken off first.
    if (v.boundBuffer) {
      alSourcei(v.source, AL_BUFFER, 0);
      v.boundBuffer = 0;
    }
    alSourcei(v.source, AL_LOOPING, AL_FALSE);  // a stream loops by reading its file again
    if (!StartStream(v, offset)) {
      Free(v);
      return 0;
    }
  } else {
    if (v.boundBuffer != buffer) {
      alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
      v.boundBuffer = buffer;
    }
    alSourcei(v.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    if (offset > 0.0) alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
  }
  if (s.paused) {
    // Held at its start: nothing is heard until it is resumed (which ramps up).
    alSourcef(v.source, AL_GAIN, 0.0f);
    // alSourcePause does nothing to a source that is not playing, so this flag is what keeps Ended
    // and ServiceStream from treating the voice as finished or dry.
    v.paused = true;
    alSourcePause(v.source);
  } else {
    alSourcePlay(v.source);
  }
  return HandleOf(v);
}

// Opens the file afresh for this voice and fills the queue from the offset. Fails when nothing
// could be queued, as with an offset at the very end of a clip that does not loop.
bool OpenAlAudioDevice::StartStream(Voice& v, double offset) {
  std::string error;
  v.reader = AudioFileReader::Open(v.clip->File(), error);
  if (!v.reader) {
    Log::Error("audio: {}", error);
    return false;
  }
  if (!v.buffers[0]) alGenBuffers(STREAM_BUFFERS, v.buffers.data());
  const auto start = static_cast<std::int64_t>(offset * v.clip->Frequency());
  v.reader->Seek(start);
  v.playedFrames = start;
  v.queued = 0;
  v.endOfFile = false;
  for (int i = 0; i < STREAM_BUFFERS && FillStream(v); ++i) {
  }
  return v.queued > 0;
}

// Decodes one chunk into the next free buffer of the voice and queues it; false when nothing was
// left to queue.
bool OpenAlAudioDevice::FillStream(Voice& v) {
  if (v.queued >= STREAM_BUFFERS || v.endOfFile) return false;
  const int channels = v.reader->Channels();
  std::int64_t got = 0;
  // A looping clip reaches its end and goes on from frame 0 inside the same chunk, so the seam has
  // no gap; without looping the last chunk is just shorter.
  while (got < STREAM_CHUNK_FRAMES) {
    const std::int64_t n = v.reader->Read(_chunk.data() + got * channels, STREAM_CHUNK_FRAMES - got);
    if (n > 0) {
      got += n;
      continue;
    }
    if (!v.loop || !v.reader->Seek(0)) {
      v.endOfFile = true;
      break;
    }
  }
  if (got == 0) return false;
  // `buffers` is kept in queue order: the first `queued` are queued, the next one is free.
  ALuint free = v.buffers[static_cast<std::size_t>(v.queued)];
  if (_hasFloat) {
    alBufferData(free, FloatFormat(channels), _chunk.data(), static_cast<ALsizei>(got * channels * 4),
                 v.reader->Frequency());
  } else {
    std::vector<std::int16_t> s(static_cast<std::size_t>(got * channels));
    for (std::size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<std::int16_t>(std::clamp(_chunk[i], -1.0f, 1.0f) * 32767.0f);
    alBufferData(free, ShortFormat(channels), s.data(), static_cast<ALsizei>(s.size() * 2), v.reader->Frequency());
  }
  alSourceQueueBuffers(v.source, 1, &free);
  v.queuedFrames[static_cast<std::size_t>(v.queued)] = got;
  ++v.queued;
  return true;
}

void OpenAlAudioDevice::ServiceStream(Voice& v) {
  ALint processed = 0;
  alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint done = 0;
    alSourceUnqueueBuffers(v.source, 1, &done);
    // The source's offset counts from the head of its queue, so the frames of a buffer that leaves
    // are added here to keep Time continuous.
    v.playedFrames += v.queuedFrames[0];
    // Keep `buffers` in queue order: the played one goes last, free for the next chunk.
    std::rotate(v.buffers.begin(), v.buffers.begin() + 1, v.buffers.begin() + v.queued);
    std::rotate(v.queuedFrames.begin(), v.queuedFrames.begin() + 1, v.queuedFrames.begin() + v.queued);
    // With A, B, C queued and A played, the order becomes B, C, A with two queued, so index 2
    // holds the buffer FillStream takes next.
    --v.queued;
    v.buffers[static_cast<std::size_t>(v.queued)] = done;
  }
  while (FillStream(v)) {
  }
  if (v.paused || v.pausing) return;
  ALint state = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING && v.queued > 0) alSourcePlay(v.source);  // it ran dry before we refilled it
}

bool OpenAlAudioDevice::Ended(const Voice& v) const {
  if (v.paused || v.pausing) return false;
  ALint state = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (state != AL_STOPPED) return false;
  if (!v.clip->IsStreamed()) return true;
  ALint processed = 0;
  alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
  // A stream that ran dry also reads as stopped; it has ended only if the file is used up and no
  // queued buffer is left to play.
  return v.endOfFile && processed >= v.queued;
}

// Callers move the generation on first wherever a handle was given out. Setting the buffer to 0
// drops a stream's whole queue, which OpenAL allows only on a stopped source; a clip held in
// memory stays bound so that Play can reuse the voice.
void OpenAlAudioDevice::Free(Voice& v) {
  alSourceStop(v.source);
  if (v.clip && v.clip->IsStreamed()) {
    alSourcei(v.source, AL_BUFFER, 0);
    v.queued = 0;
    v.reader.reset();
  }
  v.clip.reset();
  v.state = EState::Free;
  v.paused = v.pausing = v.restoreGain = false;
}

void OpenAlAudioDevice::Stop(VoiceHandle handle) {
  Voice* v = Find(handle);
  if (!v) return;
  MakeCurrent();
  v->generation = static_cast<std::uint16_t>(v->generation == 0xFFFF ? 1 : v->generation + 1);
  if (v->paused) {  // silent already
    Free(*v);
    return;
  }
  // The source runs on at zero gain until Service sees rampEnd pass; stopping it here would cut a
  // sound still being heard.
  alSourcef(v->source, AL_GAIN, 0.0f);
  v->state = EState::Stopping;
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
    // Resumed before the ramp ended: the source was not paused yet, so giving back its gain is
    // enough.
    v->pausing = false;
    alSourcef(v->source, AL_GAIN, v->gain);
  } else if (v->paused) {
    v->paused = false;
    // It starts at zero gain and Service restores the gain on its next pass, so the sound rises
    // rather than jumps in.
    alSourcePlay(v->source);
    v->restoreGain = true;
  }
}

void OpenAlAudioDevice::SetGain(VoiceHandle handle, float gain) {
  Voice* v = Find(handle);
  if (!v) return;
  v->gain = gain;
  // While the voice is held or about to be restored the value is only stored; it is applied on
  // resuming.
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
  // FillStream reads v->loop when the file runs out; OpenAL's own flag would repeat the queued
  // buffers instead.
  if (v->clip->IsStreamed()) return;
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
  return !Ended(*v);
}

double OpenAlAudioDevice::Time(VoiceHandle handle) const {
  const Voice* v = Find(handle);
  if (!v) return 0.0;
  MakeCurrent();
  ALint offset = 0;
  alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
  std::int64_t frames = offset;
  if (v->clip->IsStreamed()) frames += v->playedFrames;
  const std::int64_t length = v->clip->Samples();
  // playedFrames keeps growing as a stream loops: frame 450000 of a 441000-frame clip is reported
  // as frame 9000.
  if (length > 0) frames %= length;
  return static_cast<double>(frames) / v->clip->Frequency();
}

void OpenAlAudioDevice::SetTime(VoiceHandle handle, double seconds) {
  Voice* v = Find(handle);
  if (!v) return;
  MakeCurrent();
  seconds = std::clamp(seconds, 0.0, v->clip->Length());
  if (!v->clip->IsStreamed()) {
    alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
    return;
  }
  // The queued chunks belong to the old position, so the source is stopped, the queue dropped and
  // the file read again from the new frame.
  alSourceStop(v->source);
  alSourcei(v->source, AL_BUFFER, 0);
  v->queued = 0;
  v->endOfFile = false;
  const auto start = static_cast<std::int64_t>(seconds * v->clip->Frequency());
  v->reader->Seek(start);
  v->playedFrames = start;
  while (FillStream(*v)) {
  }
  if (v->paused)
    alSourcePause(v->source);
  else
    alSourcePlay(v->source);
}

void OpenAlAudioDevice::SetListener(Vector3 position, Vector3 forward, Vector3 up) {
  MakeCurrent();
  ALfloat p[3];
  ToAl(position, p);
  alListenerfv(AL_POSITION, p);
  ALfloat o[6];
  ToAl(forward, o);
  ToAl(up, o + 3);
  alListenerfv(AL_ORIENTATION, o);
}

void OpenAlAudioDevice::SetMasterGain(float gain) {
  MakeCurrent();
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
        if (v.pausing && now >= v.rampEnd) {
          alSourcePause(v.source);
          v.pausing = false;
          v.paused = true;
        } else if (v.restoreGain) {
          alSourcef(v.source, AL_GAIN, v.gain);
          v.restoreGain = false;
        }
        // Refilled before the test for the end, so a stream that only ran dry is restarted and not
        // freed.
        if (v.clip->IsStreamed()) ServiceStream(v);
        if (Ended(v)) {
          // Moved on before the voice is freed, so the old handle cannot reach the next sound
          // played on this slot.
          v.generation = static_cast<std::uint16_t>(v.generation == 0xFFFF ? 1 : v.generation + 1);
          Free(v);
        }
        break;
    }
  }
}

void OpenAlAudioDevice::Update(float) {
  MakeCurrent();
  Service();
}

int OpenAlAudioDevice::ActiveVoices() const {
  int n = 0;
  for (const Voice& v : _voices) n += v.state != EState::Free ? 1 : 0;
  return n;
}

}  // namespace engine
