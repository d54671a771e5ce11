#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engine/audio/AudioFile.h"

namespace engine {

class AudioClip;

// The audio thread of one device: it opens and decodes streamed clips (music) ahead of the mixer,
// so the frame thread only copies decoded samples. Each stream is a slot with a ring of decoded
// frames: the thread fills it, the frame thread takes from it. A stream plays its clip, loops it or
// goes on into the next clip given with SetNext without a gap: the next clip's file is opened while
// the current one still plays, and its first frame follows the current one's last in the ring. A
// clip's file is opened again only when no reader of it is left over from an earlier play.
//
// Clips are owned by the caller (the frame thread), which keeps each clip alive from Open or SetNext
// until Close; the thread only reads their file names, under the lock. Every call below is made by
// one frame thread.
class AudioStreamer {
 public:
  static constexpr int MAX_STREAMS = 8;
  static constexpr int RING_FRAMES = 65536;   // decoded ahead: 1.5 s at 44.1 kHz
  static constexpr int DECODE_FRAMES = 4096;  // one read of the decoder

  // What the frame thread knows of a stream; frames count from the stream's start (or last Seek).
  struct Status {
    bool failed = false;         // its file could not be opened or read: it ends
    std::int64_t end = -1;       // the frame after its last one, once the decoder reached it
    std::int64_t switchAt = -1;  // the frame where the next clip begins, once decoded that far
    std::int64_t available = 0;  // decoded and not yet taken
  };

  AudioStreamer();
  ~AudioStreamer();
  AudioStreamer(const AudioStreamer&) = delete;
  AudioStreamer& operator=(const AudioStreamer&) = delete;

  // A stream of `clip` from its frame `start`, with the clip's channels; -1 when every slot is busy.
  int Open(const AudioClip& clip, bool loop, std::int64_t start);
  void Close(int stream);
  void SetLoop(int stream, bool loop);
  // The clip that follows the current one (none: nullptr). False when it cannot follow gaplessly (its
  // rate differs) or when the decoder is already past the current clip's end.
  bool SetNext(int stream, const AudioClip* clip);
  // Starts `clip` (the one the frame thread hears now) again from `frame`, followed by `next`; what
  // was decoded is dropped and frames count from 0 again.
  void Seek(int stream, const AudioClip& clip, const AudioClip* next, std::int64_t frame);
  // The frame thread has played past Status::switchAt: the next clip is the current one now, and
  // SetNext takes the one after it.
  void Switched(int stream);

  // The frame thread has taken every frame up to Status::end: the stream ends there, unless a next
  // clip was given meanwhile (false).
  bool Finish(int stream);
  Status GetStatus(int stream) const;
  // The decoded frames ready to take, in one piece (the ring's wrap may cut it short): interleaved
  // with the stream's channels.
  std::span<const float> Peek(int stream) const;
  void Consume(int stream, std::int64_t frames);
  // Waits until at least `frames` are decoded ahead, or the stream ended or failed. For the loopback
  // device, whose rendering must never run ahead of the decoder.
  void WaitFor(int stream, std::int64_t frames);
  int Channels(int stream) const;

 private:
  struct Reader {
    std::unique_ptr<AudioFileReader> file;
    std::uint64_t clip = 0;  // the id of the clip it reads
  };
  struct Stream {
    // Set by the frame thread under the lock (the decoder moves `next` into `clip` at a switch).
    bool open = false;
    std::uint32_t request = 0;  // bumped by Open, Seek and Close: work for an older one is dropped
    std::uint64_t clip = 0;
    const std::filesystem::path* file = nullptr;  // the clip's, alive while the stream has it
    std::uint64_t next = 0;
    const std::filesystem::path* nextFile = nullptr;
    bool loop = false;
    std::int64_t start = 0;
    int channels = 1;
    int frequency = 44100;
    // The decoder's, under the lock.
    std::uint32_t served = 0;  // the request `current` is positioned for
    Reader current;
    Reader following;  // the next clip's reader, opened ahead
    Reader spare;      // a reader left over from a clip that ended, kept for its next play
    bool failed = false;
    bool finished = false;  // the frame thread took the end: nothing can follow any more
    std::int64_t end = -1;  // where the file ended with nothing to follow (yet)
    std::int64_t switchAt = -1;
    // The ring: written by the decoder, read by the frame thread.
    std::vector<float> ring;
    std::vector<float> scratch;
    std::atomic<std::int64_t> produced{0};
    std::atomic<std::int64_t> consumed{0};
  };

  static void Restart(Stream& s);
  void Wake();
  void Work();
  // One step of work on one stream, the lock held on entry and exit; true when it did something.
  bool Step(Stream& s, std::unique_lock<std::mutex>& lock);
  // Puts a reader of `clip` into `into`: a kept one, else the file opened (without the lock).
  bool Acquire(Stream& s, Reader& into, std::uint64_t clip, const std::filesystem::path* file,
               std::unique_lock<std::mutex>& lock);
  static void Park(Stream& s, Reader& reader);
  // The next clip's reader takes over from frame `at`.
  static void Switch(Stream& s, std::int64_t at);

  mutable std::mutex _lock;
  std::condition_variable _work;
  mutable std::condition_variable _progress;
  bool _pending = false;
  Stream _streams[MAX_STREAMS];
  bool _quit = false;
  std::thread _thread;
};

}  // namespace engine
