/*
 * Generates test tones and measures interleaved stereo for the audio tests. Sine and SineClip
 * produce samples at the shared RATE; Rms, Peak and LargestStep look at sample 2 * i only, so the
 * right channel never counts, and cut the end of their range to the frames present. TempDir ties a
 * folder on disk to the lifetime of an object.
 */
#include "tests/engine/audio/AudioTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace engine {
const char* PathName(EStreamPath path) { return path == EStreamPath::Mapped ? "Mapped" : "Queued"; }
}  // namespace engine

namespace audiotest {

std::vector<float> Sine(double seconds, double hz, float amplitude, int channels) {
  // The cast cuts off a partial frame: 0.5 s gives 22050 frames, and with two channels 44100
  // samples.
  const auto frames = static_cast<std::size_t>(seconds * RATE);
  std::vector<float> s(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const auto v =
        static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / RATE));
    for (int c = 0; c < channels; ++c) s[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = v;
  }
  return s;
}

std::shared_ptr<engine::AudioClip> SineClip(std::string name, double seconds, double hz, float amplitude) {
  return engine::AudioClip::Create(std::move(name), 1, RATE, Sine(seconds, hz, amplitude));
}

double Rms(const std::vector<float>& stereo, std::int64_t from, std::int64_t to) {
  to = std::min(to, Frames(stereo));
  // An empty range reads as silence and never reaches the division by its length.
  if (to <= from) return 0.0;
  double sum = 0.0;
  for (std::int64_t i = from; i < to; ++i)
    sum += static_cast<double>(stereo[static_cast<std::size_t>(2 * i)]) * stereo[static_cast<std::size_t>(2 * i)];
  return std::sqrt(sum / static_cast<double>(to - from));
}

float Peak(const std::vector<float>& stereo, std::int64_t from, std::int64_t to) {
  to = std::min(to, Frames(stereo));
  float p = 0.0f;
  for (std::int64_t i = from; i < to; ++i) p = std::max(p, std::abs(stereo[static_cast<std::size_t>(2 * i)]));
  return p;
}

float LargestStep(const std::vector<float>& stereo, std::int64_t from, std::int64_t to) {
  to = std::min(to, Frames(stereo));
  float step = 0.0f;
  // Frame 0 has no left neighbour, so the walk starts at 1 at the earliest.
  for (std::int64_t i = std::max<std::int64_t>(from, 1); i < to; ++i)
    step =
        std::max(step, std::abs(stereo[static_cast<std::size_t>(2 * i)] - stereo[static_cast<std::size_t>(2 * i - 2)]));
  return step;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id keeps parallel test runs apart, the counter the folders within one run.
  _path = std::filesystem::temp_directory_path() /
          ("hn-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
  // With an error_code a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

}  // namespace audiotest
