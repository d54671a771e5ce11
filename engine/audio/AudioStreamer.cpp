/*
 * Decodes streamed clips on a worker thread into one ring buffer per slot, from which the frame
 * thread takes samples. The frame thread's calls change a slot's wishes under the lock and wake
 * the worker, whose Step positions a reader, opens the next clip and decodes block by block. File
 * opening and decoding run without the lock, so each request carries a number, and a result that
 * comes back to a changed number is dropped. The produced and consumed counters only grow between
 * restarts; their difference is what can be taken, and their remainder by RING_FRAMES is the place
 * in the ring.
 */
#include "engine/audio/AudioStreamer.h"

#include <pthread.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

AudioStreamer::AudioStreamer() {
  // The buffers get their full size, two channels per frame, before the thread starts and are not
  // resized later, so the spans from Peek stay valid while the worker decodes.
  for (Stream& s : _streams) {
    s.ring.resize(static_cast<std::size_t>(RING_FRAMES) * 2);
    s.scratch.resize(static_cast<std::size_t>(DECODE_FRAMES) * 2);
  }
  _thread = std::thread([this] { Work(); });
  pthread_setname_np(_thread.native_handle(), "hn-audio-stream");
}

AudioStreamer::~AudioStreamer() {
  {
    std::lock_guard<std::mutex> lock(_lock);
    _quit = true;
    _pending = true;
  }
  _work.notify_one();
  _thread.join();
}

int AudioStreamer::Open(const AudioClip& clip, bool loop, std::int64_t start) {
  std::lock_guard<std::mutex> lock(_lock);
  for (int i = 0; i < MAX_STREAMS; ++i) {
    Stream& s = _streams[i];
    if (s.open) continue;
    s.open = true;
    ++s.request;
    s.clip = clip.Id();
    s.file = &clip.File();
    s.next = 0;
    s.nextFile = nullptr;
    s.loop = loop;
    s.start = std::max<std::int64_t>(0, start);
    s.channels = clip.Channels();
    s.frequency = clip.Frequency();
    Restart(s);
    Wake();
    return i;
  }
  return -1;
}

// Called with the lock held and after the request number was raised: a block still being decoded
// for the old request is then dropped instead of being added to the zeroed counters.
void AudioStreamer::Restart(Stream& s) {
  s.failed = false;
  s.finished = false;
  s.end = -1;
  s.switchAt = -1;
  s.produced.store(0, std::memory_order_relaxed);
  s.consumed.store(0, std::memory_order_relaxed);
}

void AudioStreamer::Close(int stream) {
  std::lock_guard<std::mutex> lock(_lock);
  Stream& s = _streams[stream];
  s.open = false;
  ++s.request;
  // The caller may release its clips after Close, so the pointers to their file names must not
  // outlive it.
  s.file = s.nextFile = nullptr;
  Wake();
}

void AudioStreamer::SetLoop(int stream, bool loop) {
  std::lock_guard<std::mutex> lock(_lock);
  _streams[stream].loop = loop;
  Wake();
}

bool AudioStreamer::SetNext(int stream, const AudioClip* clip) {
  std::lock_guard<std::mutex> lock(_lock);
  Stream& s = _streams[stream];
  // While switchAt is set, the decoder is already in a clip the frame thread has not reached; a
  // further one is taken only after Switched.
  if (s.finished || s.switchAt >= 0) return false;
  if (clip && (clip->Frequency() != s.frequency || !clip->IsStreamed())) return false;
  s.next = clip ? clip->Id() : 0;
  s.nextFile = clip ? &clip->File() : nullptr;
  Wake();
  return true;
}

bool AudioStreamer::Finish(int stream) {
  std::lock_guard<std::mutex> lock(_lock);
  Stream& s = _streams[stream];
  // With a next clip waiting, the end is not final: Step will switch to it and go on from that
  // frame.
  if (s.end < 0 || s.next != 0) return false;
  s.finished = true;
  return true;
}

void AudioStreamer::Switched(int stream) {
  std::lock_guard<std::mutex> lock(_lock);
  _streams[stream].switchAt = -1;
  Wake();
}

void AudioStreamer::Seek(int stream, const AudioClip& clip, const AudioClip* next, std::int64_t frame) {
  std::lock_guard<std::mutex> lock(_lock);
  Stream& s = _streams[stream];
  ++s.request;
  // The decoder may already have moved on to the next clip while the current one is still heard,
  // so both are set again from the caller's view.
  s.clip = clip.Id();
  s.file = &clip.File();
  s.next = next ? next->Id() : 0;
  s.nextFile = next ? &next->File() : nullptr;
  s.start = std::max<std::int64_t>(0, frame);
  Restart(s);
  Wake();
}

AudioStreamer::Status AudioStreamer::GetStatus(int stream) const {
  std::lock_guard<std::mutex> lock(_lock);
  const Stream& s = _streams[stream];
  Status status;
  status.failed = s.failed;
  status.end = s.end;
  status.switchAt = s.switchAt;
  status.available = s.produced.load(std::memory_order_acquire) - s.consumed.load(std::memory_order_relaxed);
  return status;
}

int AudioStreamer::Channels(int stream) const { return _streams[stream].channels; }

std::span<const float> AudioStreamer::Peek(int stream) const {
  const Stream& s = _streams[stream];
  const std::int64_t consumed = s.consumed.load(std::memory_order_relaxed);
  const std::int64_t available = s.produced.load(std::memory_order_acquire) - consumed;
  const std::int64_t at = consumed % RING_FRAMES;
  // Cut at the ring's end: with 65000 frames consumed and 2000 available, this gives 536 frames,
  // and the other 1464 come from the ring's start once those are consumed.
  const std::int64_t frames = std::min(available, RING_FRAMES - at);
  const auto channels = static_cast<std::size_t>(s.channels);
  return {s.ring.data() + static_cast<std::size_t>(at) * channels, static_cast<std::size_t>(frames) * channels};
}

void AudioStreamer::Consume(int stream, std::int64_t frames) {
  Stream& s = _streams[stream];
  // Release pairs with the acquire load in Step: the worker overwrites these frames only after the
  // frame thread is done reading them.
  s.consumed.fetch_add(frames, std::memory_order_release);
  std::lock_guard<std::mutex> lock(_lock);
  Wake();
}

void AudioStreamer::WaitFor(int stream, std::int64_t frames) {
  // Step stops decoding once less than one block fits, so a wait for more than 65536 - 4096 =
  // 61440 frames might never end.
  frames = std::min<std::int64_t>(frames, RING_FRAMES - DECODE_FRAMES);
  std::unique_lock<std::mutex> lock(_lock);
  const Stream& s = _streams[stream];
  _progress.wait(lock, [&] {
    return !s.open || s.failed || (s.end >= 0 && s.next == 0) ||
           s.produced.load(std::memory_order_acquire) - s.consumed.load(std::memory_order_relaxed) >= frames;
  });
}

void AudioStreamer::Wake() {
  // Set under the lock that every caller holds, so a wake that comes while the worker is busy is
  // still seen when it next goes to wait.
  _pending = true;
  _work.notify_one();
}

// The audio thread.

void AudioStreamer::Work() {
  std::unique_lock<std::mutex> lock(_lock);
  while (!_quit) {
    // Cleared before the pass, not after: Step lets go of the lock, and a call made in that time
    // must bring on another pass.
    _pending = false;
    bool busy = false;
    // Step stands left of the || so that each stream gets its turn even when an earlier one was
    // busy.
    for (Stream& s : _streams) busy = Step(s, lock) || busy;
    _progress.notify_all();
    if (!busy) _work.wait(lock, [this] { return _pending; });
  }
  for (Stream& s : _streams) {
    s.current = Reader{};
    s.following = Reader{};
    s.spare = Reader{};
  }
}

void AudioStreamer::Park(Stream& s, Reader& reader) {
  if (!reader.file) return;
  s.spare = std::move(reader);
  // Moving the reader empties its file but leaves its clip id. Without this reset, Step would take
  // the id for an open reader and use a null file.
  reader = Reader{};
}

bool AudioStreamer::Acquire(Stream& s, Reader& into, std::uint64_t clip, const std::filesystem::path* file,
                            std::unique_lock<std::mutex>& lock) {
  // The next clip's reader never takes the playing one, even of the same clip.
  for (Reader* r : {&s.spare, &s.following}) {
    if (r == &into || !r->file || r->clip != clip) continue;
    Park(s, into);
    into = std::move(*r);
    *r = Reader{};
    return true;
  }
  // Opened without the lock: the name is copied first, since the clip is the frame thread's.
  const std::uint32_t request = s.request;
  const std::filesystem::path name = *file;
  lock.unlock();
  std::string error;
  std::unique_ptr<AudioFileReader> opened = AudioFileReader::Open(name, error);
  if (!opened) Log::Error("audio: {}", error);
  lock.lock();
  if (!opened) {
    // A failed open counts only for the request it was made for; after a Seek or a reopening it
    // says nothing about the new one.
    if (request == s.request) s.failed = true;
    return false;
  }
  Park(s, into);
  into.file = std::move(opened);
  into.clip = clip;
  return true;
}

// The next clip's first frame follows the current one's last.
void AudioStreamer::Switch(Stream& s, std::int64_t at) {
  s.switchAt = at;
  Park(s, s.current);
  s.current = std::move(s.following);
  s.following = Reader{};
  s.clip = s.next;
  s.file = s.nextFile;
  s.next = 0;
  s.nextFile = nullptr;
}

// Does at most one thing per call, in order of urgency: serve a new request, open the next clip,
// go on past an end, decode one block. True asks Work for another pass, also when the step was cut
// short by a newer request.
bool AudioStreamer::Step(Stream& s, std::unique_lock<std::mutex>& lock) {
  if (!s.open) {
    // A closed stream keeps one reader for its clip's next play and lets the others go.
    if (s.current.file) Park(s, s.current);
    s.following = Reader{};
    return false;
  }
  const std::uint32_t request = s.request;
  if (s.failed) return false;
  if (s.served != request) {
    if (s.current.clip != s.clip && !Acquire(s, s.current, s.clip, s.file, lock)) return true;
    if (request != s.request) return true;
    // A start past the end is moved to the last frame: frame 100000 of a clip with 88200 frames
    // becomes 88199.
    if (!s.current.file->Seek(std::min(s.start, s.current.file->Frames() - 1))) {
      Log::Error("audio: the stream of {} cannot seek to frame {}", s.file->string(), static_cast<long long>(s.start));
      s.failed = true;
      return true;
    }
    s.served = request;
    return true;
  }
  // The next clip is opened while this one still plays.
  if (s.next != 0 && s.following.clip != s.next) {
    // A next clip that does not open is not this stream's failure: the stream ends with its clip.
    if (!Acquire(s, s.following, s.next, s.nextFile, lock) || !s.following.file->Seek(0)) {
      s.following = Reader{};
      if (request == s.request) {
        // Acquire marks the whole stream as failed when a file does not open; that is undone here
        // so the current clip plays on.
        s.failed = false;
        s.next = 0;
        s.nextFile = nullptr;
      }
    }
    return true;
  }
  if (s.end >= 0) {
    // The file ended before its next clip was given: it follows from there.
    if (s.next == 0 || s.following.clip != s.next || s.switchAt >= 0 || s.finished) return false;
    // Frame numbers run on over the switch: if the clip ended at 88200, the next clip's first
    // frame is number 88200.
    Switch(s, s.end);
    s.end = -1;
    return true;
  }
  const std::int64_t produced = s.produced.load(std::memory_order_relaxed);
  const std::int64_t room = RING_FRAMES - (produced - s.consumed.load(std::memory_order_acquire));
  // Only whole blocks are decoded: with 61441 frames unread the room is 4095, and the worker waits
  // for Consume.
  if (room < DECODE_FRAMES) return false;

  // The pointer stays valid without the lock, since only this thread moves or drops readers.
  AudioFileReader* reader = s.current.file.get();
  const int from = reader->Channels();
  lock.unlock();
  const std::int64_t got = reader->Read(s.scratch.data(), DECODE_FRAMES);
  lock.lock();
  if (request != s.request) return true;  // stopped, sought or replaced meanwhile: dropped
  if (got <= 0) {
    if (s.loop) {
      // Produced is not reset, so frames keep counting up through the loops. While looping is on,
      // a next clip has to wait.
      if (!reader->Seek(0)) s.end = produced;
    } else if (s.next != 0 && s.following.clip == s.next && s.switchAt < 0) {
      Switch(s, produced);
    } else {
      s.end = produced;
    }
    return true;
  }
  // Into the ring, in the stream's channels.
  const int to = s.channels;
  for (std::int64_t i = 0; i < got; ++i) {
    const std::size_t at = static_cast<std::size_t>((produced + i) % RING_FRAMES) * static_cast<std::size_t>(to);
    const float* in = s.scratch.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(from);
    // A next clip may have other channels than the stream. Mono is copied to both sides of a
    // stereo ring; for a mono ring the first two samples are averaged, so 0.2 and 0.6 give 0.4.
    if (from == to) {
      for (int c = 0; c < to; ++c) s.ring[at + static_cast<std::size_t>(c)] = in[c];
    } else if (to == 2) {
      s.ring[at] = s.ring[at + 1] = in[0];
    } else {
      s.ring[at] = 0.5f * (in[0] + in[1]);
    }
  }
  // Published last, with release, so that a reader seeing the new count also sees the samples
  // behind it.
  s.produced.store(produced + got, std::memory_order_release);
  return true;
}

}  // namespace engine
