#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>

namespace assetgen {

// The game's screens as one UI scene ("LevelScreens"), made of the engine's UI components and the
// level controls: a canvas at the phone's reference resolution with the home, tutorial, play,
// pause, complete, continue-offer, ad and game-over panels, each named "<State>Panel" and hidden
// but for Home. The main scene adds it; whoever follows the level flow shows the panel of the
// state.
class UiSceneGenerator {
 public:
  static nlohmann::json Build();
  static bool Write(const std::filesystem::path& scenesDir);
};

}  // namespace assetgen
