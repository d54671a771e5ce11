#pragma once
#include <filesystem>

namespace engine {

// The folder of the player's data on this machine. In order of precedence: the folder set with
// SetPath() in the current world, $HIGHNOON_DATA_DIR (tests and demos), $XDG_DATA_HOME/highnoon (when absolute), and
// ~/.local/share/highnoon. Main thread only.
class DataFolder {
 public:
  static constexpr const char* ENV_OVERRIDE = "HIGHNOON_DATA_DIR";
  static constexpr const char* APP_FOLDER = "highnoon";

  static std::filesystem::path Path();
  // An empty path goes back to the environment.
  static void SetPath(std::filesystem::path path);
};

}  // namespace engine
