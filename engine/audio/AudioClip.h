#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How a clip's samples reach the mixer.
enum class EAudioClipLoadType {
  Auto,        // short files load whole, long ones (music) stream
  Decompress,  // decoded into memory at load
  Streaming,   // decoded in chunks while it plays
};

// A sound asset: a name, its channel count (1 or 2), sample rate and length. Short clips hold their
// decoded samples; long ones keep the file and stream it in chunks while they play. Clips are shared
// (`std::shared_ptr`) by the sources that play them.
class AudioClip {
 public:
  // Files longer than this stream under EAudioClipLoadType::Auto.
  static constexpr double STREAM_ABOVE_SECONDS = 8.0;

  // The clip at `path` (relative paths are under the assets folder), read from the file. A
  // missing, empty, truncated or non-audio file logs an error naming the file and gives a silent
  // clip of no length, which plays as "ended at once". Scene fields refer to clips as
  // AssetRef<AudioClip> ("audio/gunshot.ogg"), read once through the asset cache; a file that
  // cannot be read leaves such a reference empty with one error naming the file and the field.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path,
                                         EAudioClipLoadType type = EAudioClipLoadType::Auto);
  // The clip at `path`, or none with `error` saying why.
  static std::shared_ptr<AudioClip> Read(const std::filesystem::path& path, EAudioClipLoadType type,
                                         std::string& error);
  // A clip of interleaved float samples made in code.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency, std::vector<float> samples);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return _name; }
  int Channels() const { return _channels; }
  int Frequency() const { return _frequency; }
  // Frames: one sample per channel.
  std::int64_t Samples() const { return _frames; }
  double Length() const { return _frequency > 0 ? static_cast<double>(_frames) / _frequency : 0.0; }
  bool IsStreamed() const { return _streamed; }
  // False for the silent clip a failed load gives.
  bool IsValid() const { return _frames > 0; }
  // The file it came from ("" for clips made in code), as given to Load.
  const std::string& Path() const { return _path; }
  const std::filesystem::path& File() const { return _file; }
  // The decoded samples of a clip that is not streamed, interleaved.
  std::span<const float> Data() const { return _data; }
  // Distinct for every clip made in this process.
  std::uint64_t Id() const { return _id; }

 private:
  AudioClip() = default;
  static std::shared_ptr<AudioClip> Silent(std::string name, std::string path);

  std::string _name;
  std::string _path;
  std::filesystem::path _file;
  int _channels = 1;
  int _frequency = 44100;
  std::int64_t _frames = 0;
  bool _streamed = false;
  std::vector<float> _data;
  std::uint64_t _id = 0;
};

}  // namespace engine
