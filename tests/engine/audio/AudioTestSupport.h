#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {
// How the streaming tests name and print the path they run over.
const char* PathName(EStreamPath path);
inline void PrintTo(EStreamPath path, std::ostream* out) { *out << PathName(path); }
}  // namespace engine

namespace audiotest {

constexpr int RATE = 44100;
constexpr float FRAME = 1.0f / 60.0f;  // 735 frames of sound per frame

// A mono sine of `seconds` at `hz` and `amplitude`.
std::vector<float> Sine(double seconds, double hz, float amplitude, int channels = 1);
std::shared_ptr<engine::AudioClip> SineClip(std::string name, double seconds, double hz = 440.0,
                                            float amplitude = 0.5f);

// Over the left channel of interleaved stereo, frames [from, to).
double Rms(const std::vector<float>& stereo, std::int64_t from, std::int64_t to);
float Peak(const std::vector<float>& stereo, std::int64_t from, std::int64_t to);
// The largest difference between neighbouring samples of the left channel in [from, to).
float LargestStep(const std::vector<float>& stereo, std::int64_t from, std::int64_t to);
inline std::int64_t Frames(const std::vector<float>& stereo) { return static_cast<std::int64_t>(stereo.size() / 2); }

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

}  // namespace audiotest
