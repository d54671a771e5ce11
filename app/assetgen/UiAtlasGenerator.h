#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace assetgen {

// The UI's sprites, drawn from distance functions into one atlas: rounded panels and buttons
// with a lip, a bar with round ends and its fill, a round button, a soft shadow, and white icons
// with a dark rim (heart, hand pointer, play, pause, home, retry, video, star, gear) that take
// any tint. `Build` gives the atlas's pixels (RGBA, top row first) and its descriptor. The atlas is
// SIZE wide and only as tall as its sprites need, so that no empty rows are held in memory.
class UiAtlasGenerator {
 public:
  static constexpr int SIZE = 1024;
  struct Atlas {
    std::vector<std::uint8_t> rgba;  // SIZE x height, top row first
    int height = 0;
    nlohmann::ordered_json descriptor;
  };
  static Atlas Build();
  // Writes <dir>/ui.png and <dir>/ui.json; false, with the reason on stderr, when it cannot.
  static bool Write(const std::filesystem::path& dir);
};

}  // namespace assetgen
