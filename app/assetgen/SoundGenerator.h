#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// The game's sounds and music, synthesised from a fixed seed: the same build writes the same
// samples every time. Sounds are mono, music stereo, all at 44.1 kHz, written as OGG Vorbis.
class SoundGenerator {
 public:
  static constexpr int RATE = 44100;

  struct Sound {
    std::string name;  // file name without the extension
    int channels = 1;
    bool loop = false;           // made to loop without a seam
    std::vector<float> samples;  // interleaved
    double Seconds() const { return static_cast<double>(samples.size()) / channels / RATE; }
  };

  static std::vector<Sound> BuildAll();
  static Sound Build(const std::string& name);
  static std::vector<std::string> Names();

  // Writes every sound to `folder`/<name>.ogg and prints each one's length and levels; false on a
  // write error.
  static bool WriteAll(const std::filesystem::path& folder);
};

}  // namespace assetgen
