#pragma once
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/OutputFile.h"

namespace engine {

enum class EAudioFileFormat {
  Wav,        // 16-bit PCM
  WavFloat,   // 32-bit float
  OggVorbis,  // quality 0..1
  Flac,       // 16-bit
};

// Reads an audio file (WAV, OGG Vorbis, FLAC) as interleaved float samples, in chunks; one owner of
// the decoder. Open fails with a message naming the file for a missing, empty, truncated or non-audio
// file.
class AudioFileReader {
 public:
  static std::unique_ptr<AudioFileReader> Open(const std::filesystem::path& file, std::string& error);
  ~AudioFileReader();
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  int Channels() const { return _channels; }
  int Frequency() const { return _frequency; }
  std::int64_t Frames() const { return _frames; }

  // Reads up to `frames` frames into `out` (at least frames × Channels() floats); returns the frames
  // read, 0 at the end.
  std::int64_t Read(float* out, std::int64_t frames);
  // Moves to `frame`; false when the file cannot seek there.
  bool Seek(std::int64_t frame);

 private:
  AudioFileReader() = default;
  SNDFILE* _file = nullptr;
  int _channels = 0;
  int _frequency = 0;
  std::int64_t _frames = 0;
};

// Writes interleaved float samples to an audio file, in one call or in chunks. The file is an
// OutputFile of the given kind: it takes its name at Close, when every write succeeded, and a
// writer dropped without Close, or a failed one, leaves what was there before.
class AudioFileWriter {
 public:
  static std::unique_ptr<AudioFileWriter> Create(const std::filesystem::path& file, EAudioFileFormat format,
                                                 int channels, int frequency, std::string& error, double quality = 0.5,
                                                 EOutputKind kind = EOutputKind::File);
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  // Appends `frames` frames; false on a write error, after which nothing more is written.
  bool Write(const float* samples, std::int64_t frames);
  // Finishes the file and puts it in place; false, with the reason in Error(), when any of it could
  // not be written. The destructor of an unclosed writer abandons the file.
  bool Close();
  const std::string& Error() const { return _error; }

  // Writes the whole file at once.
  static bool WriteAll(const std::filesystem::path& file, EAudioFileFormat format, int channels, int frequency,
                       std::span<const float> samples, std::string& error, double quality = 0.5);

 private:
  AudioFileWriter() = default;
  SNDFILE* _file = nullptr;
  int _channels = 0;
  OutputFile _output;
  bool _failed = false;
  std::string _error;
};

}  // namespace engine
