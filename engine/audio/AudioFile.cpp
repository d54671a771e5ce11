/*
 * Wraps libsndfile for reading and writing sound files. The reader validates a file fully in Open,
 * so one that exists has one or two channels, a bounded rate and at least one frame. The writer
 * encodes into the descriptor of an OutputFile: Create opens both, Write appends and remembers the
 * first failure, and Close ends the encoding before it commits or abandons the output.
 */
#include "engine/audio/AudioFile.h"

#include <fmt/format.h>

#include <string_view>
#include <system_error>

namespace engine {

std::unique_ptr<AudioFileReader> AudioFileReader::Open(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // The error_code overload does not throw; a directory or an unreadable path ends up here as "not
  // found" too.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = fmt::format("audio file {} not found", file.string());
    return nullptr;
  }
  if (std::filesystem::file_size(file, ec) == 0) {
    error = fmt::format("audio file {} is empty", file.string());
    return nullptr;
  }
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) {
    // No handle exists after a failed open, and libsndfile then reports the last open error
    // through a null one.
    error = fmt::format("audio file {} cannot be read: {}", file.string(), sf_strerror(nullptr));
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 2 || info.samplerate < 1000 || info.samplerate > 192000 ||
      info.frames <= 0) {
    error = fmt::format("audio file {} has no usable sound ({} channels, {} Hz, {} frames)", file.string(),
                        info.channels, info.samplerate, static_cast<long long>(info.frames));
    sf_close(f);
    return nullptr;
  }
  // A file cut short: the decoder's own log tells (a WAV data chunk longer than the file, an OGG
  // stream without its end), or the length is unknown.
  char log[8192] = {};
  sf_command(f, SFC_GET_LOG_INFO, log, sizeof(log));
  const std::string_view text(log);
  const std::size_t data = text.find("\ndata : ");
  // Only the data chunk's own line is searched, from its leading newline to the next one, so a
  // "should be" about another chunk does not count. A log line such as "data : 1000 (should be
  // 400)" marks the file as cut.
  const bool cut = info.frames == SF_COUNT_MAX || text.find("ended unexpectedly") != std::string_view::npos ||
                   (data != std::string_view::npos &&
                    text.substr(data, text.find('\n', data + 1) - data).find("should be") != std::string_view::npos);
  if (cut) {
    error = fmt::format("audio file {} is truncated", file.string());
    sf_close(f);
    return nullptr;
  }
  std::unique_ptr<AudioFileReader> r(new AudioFileReader());
  // From here the reader's destructor closes the handle; the failing paths above had to do it
  // themselves.
  r->_file = f;
  r->_channels = info.channels;
  r->_frequency = info.samplerate;
  r->_frames = info.frames;
  return r;
}

AudioFileReader::~AudioFileReader() {
  if (_file) sf_close(_file);
}

// Counts are in frames, not samples: 100 stereo frames fill 200 floats.
std::int64_t AudioFileReader::Read(float* out, std::int64_t frames) { return sf_readf_float(_file, out, frames); }

// sf_seek returns the new position, or -1 on failure, so anything but the requested frame is a
// failure.
bool AudioFileReader::Seek(std::int64_t frame) { return sf_seek(_file, frame, SEEK_SET) == frame; }

std::unique_ptr<AudioFileWriter> AudioFileWriter::Create(const std::filesystem::path& file, EAudioFileFormat format,
                                                         int channels, int frequency, std::string& error,
                                                         double quality, EOutputKind kind) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = frequency;
  switch (format) {
    case EAudioFileFormat::Wav:
      info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
      break;
    case EAudioFileFormat::WavFloat:
      info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
      break;
    case EAudioFileFormat::OggVorbis:
      info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
      break;
    case EAudioFileFormat::Flac:
      info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
      break;
  }
  std::unique_ptr<AudioFileWriter> w(new AudioFileWriter());
  if (OutputFile::Result opened = w->_output.Open(file, kind); !opened) {
    error = fmt::format("cannot write audio file {}: {}", file.string(), opened.Describe());
    return nullptr;
  }
  // The encoder writes the descriptor itself; the output puts the file in place once it is done.
  SNDFILE* f = sf_open_fd(w->_output.Descriptor(), SFM_WRITE, &info, SF_FALSE);
  // SF_FALSE keeps the descriptor out of the encoder's ownership: sf_close leaves it open, and the
  // output can still commit or abandon the file.
  if (!f) {
    error = fmt::format("cannot write audio file {}: {}", file.string(), sf_strerror(nullptr));
    return nullptr;
  }
  // Has to be set before the first samples are written, since the Vorbis encoder is set up with
  // it.
  if (format == EAudioFileFormat::OggVorbis) sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
  // Float input beyond ±1 is clipped rather than wrapped when written as integers.
  sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  w->_file = f;
  w->_channels = channels;
  return w;
}

AudioFileWriter::~AudioFileWriter() {
  // The body runs before the members are destroyed, so the encoder finishes with the descriptor
  // while `_output` still exists.
  if (_file) sf_close(_file);
}

bool AudioFileWriter::Write(const float* samples, std::int64_t frames) {
  // A failure sticks: later writes are refused without replacing the first error message, and so
  // are writes after Close.
  if (!_file || _failed) return false;
  if (sf_writef_float(_file, samples, frames) == frames) return true;
  _failed = true;
  _error = fmt::format("cannot write audio file {}: {}", _output.Path().string(), sf_strerror(_file));
  return false;
}

bool AudioFileWriter::Close() {
  // A repeated Close gives the first one's result again, since a failed write, finish or commit
  // leaves its reason in `_error`.
  if (!_file) return _error.empty();
  // The encoder's last words (the header's lengths) go out at its close.
  const int closed = sf_close(_file);
  _file = nullptr;
  // An error from an earlier Write is kept, being closer to the cause than one raised while
  // closing.
  if (!_failed && closed != 0) {
    _failed = true;
    _error = fmt::format("cannot finish audio file {}: {}", _output.Path().string(), sf_error_number(closed));
  }
  if (_failed) {
    _output.Abandon();
    return false;
  }
  if (OutputFile::Result written = _output.Commit(); !written) {
    _error = fmt::format("cannot write audio file {}: {}", _output.Path().string(), written.Describe());
    return false;
  }
  return true;
}

bool AudioFileWriter::WriteAll(const std::filesystem::path& file, EAudioFileFormat format, int channels, int frequency,
                               std::span<const float> samples, std::string& error, double quality) {
  auto w = Create(file, format, channels, frequency, error, quality);
  if (!w) return false;
  // Needs `channels` of at least 1. An incomplete last frame is left out: 5 stereo samples write 2
  // frames.
  const auto frames = static_cast<std::int64_t>(samples.size()) / channels;
  // When Write fails, Close is skipped and the writer's destructor drops the unfinished file; the
  // message is copied out before the writer goes.
  if (!w->Write(samples.data(), frames) || !w->Close()) {
    error = w->Error();
    return false;
  }
  return true;
}

}  // namespace engine
