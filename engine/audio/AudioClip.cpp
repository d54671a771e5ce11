/*
 * Builds clips from samples made in code or from audio files, and gives each a process-wide id.
 * Load wraps Read and turns a failure into a logged error and a silent clip, while Read hands the
 * error to its caller. Read decides between decoding the whole file and leaving it to be streamed,
 * and checks in both cases that the promised frames are there.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioFile.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::uint64_t NextId() {
  // Starts at 1, so the 0 a clip holds before it gets its id never matches a finished clip;
  // atomic, so calls from several threads get different ids.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

std::filesystem::path Resolve(const std::filesystem::path& path) {
  return path.is_absolute() ? path : Assets::Root() / path;
}

}  // namespace

AudioClip::~AudioClip() { AudioDevice::ClipDestroyed(*this); }

// Leaves the frame count at 0, which is what makes IsValid() false and Length() zero.
std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, std::string path) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->_name = std::move(name);
  clip->_path = std::move(path);
  clip->_id = NextId();
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->_name = std::move(name);
  clip->_channels = channels == 2 ? 2 : 1;
  clip->_frequency = frequency > 0 ? frequency : 44100;
  // Only whole frames count: 7 stereo samples give 3 frames, and the resize below drops the
  // seventh sample.
  clip->_frames = static_cast<std::int64_t>(samples.size()) / clip->_channels;
  samples.resize(static_cast<std::size_t>(clip->_frames * clip->_channels));
  clip->_data = std::move(samples);
  clip->_id = NextId();
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path, EAudioClipLoadType type) {
  std::string error;
  if (auto clip = Read(path, type, error)) return clip;
  Log::Error("{}; a silent clip plays instead", error);
  return Silent(path.stem().string(), path.generic_string());
}

std::shared_ptr<AudioClip> AudioClip::Read(const std::filesystem::path& path, EAudioClipLoadType type,
                                           std::string& error) {
  const std::filesystem::path file = Resolve(path);
  std::string name = path.stem().string();
  // An empty `error` is the mark of success at the end, so text left by an earlier call must not
  // survive.
  error.clear();
  auto reader = AudioFileReader::Open(file, error);
  std::shared_ptr<AudioClip> clip;
  if (reader) {
    clip.reset(new AudioClip());
    clip->_name = name;
    clip->_path = path.generic_string();
    clip->_file = file;
    clip->_channels = reader->Channels();
    clip->_frequency = reader->Frequency();
    clip->_frames = reader->Frames();
    clip->_id = NextId();
    // The reader refuses files with no frames or a rate below 1000 Hz, so this division and the
    // seek to the last frame below are well defined. At 44100 Hz, 352800 frames are exactly 8
    // seconds and load whole under Auto; one frame more streams.
    const double seconds = static_cast<double>(clip->_frames) / clip->_frequency;
    clip->_streamed =
        type == EAudioClipLoadType::Streaming || (type == EAudioClipLoadType::Auto && seconds > STREAM_ABOVE_SECONDS);
    if (clip->_streamed) {
      // A streamed file is read while it plays; its end is checked now so that a cut file is
      // reported at load rather than heard as a sudden end.
      float last[2];
      if (!reader->Seek(clip->_frames - 1) || reader->Read(last, 1) != 1)
        error = fmt::format("audio file {} is truncated (its header promises {} frames)", file.string(),
                            static_cast<long long>(clip->_frames));
    } else {
      clip->_data.resize(static_cast<std::size_t>(clip->_frames * clip->_channels));
      const std::int64_t read = reader->Read(clip->_data.data(), clip->_frames);
      if (read != clip->_frames)
        error = fmt::format("audio file {} is truncated: {} of {} frames", file.string(), static_cast<long long>(read),
                            static_cast<long long>(clip->_frames));
    }
  }
  // A truncated file has a clip by now, which is dropped here so that callers get either a
  // complete clip or none.
  if (!error.empty()) return nullptr;
  return clip;
}

}  // namespace engine
