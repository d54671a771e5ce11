#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>

namespace assetgen {

// The main scene ("Main"): the application frame and the managers in their initialisation order,
// the game's camera with its shake, the touch dragger, the gunslinger on his boards with his
// pistol, its aim line, muzzle blast and casings, the people generator with the bystander and
// attacker templates, the effect templates, the main game manager and the game's screens (the
// LevelScreens UI scene, built in) wired to it. The arenas load on top of it.
class MainSceneGenerator {
 public:
  // The gunslinger's spot and the camera's, in the arenas' frame (docs/arenas.md).
  static constexpr float COWBOY_X = -8.0f, COWBOY_Z = 29.0f;
  static constexpr float CAMERA_X = -7.0f, CAMERA_Y = 6.5f, CAMERA_Z = 23.5f;
  static constexpr float LOOK_Y = 0.0f, LOOK_Z = 41.0f;

  static nlohmann::json Build();
  static bool Write(const std::filesystem::path& scenesDir);
};

}  // namespace assetgen
