#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The folder of the player's data on this machine: the platform's user data folder
// (Platform::UserDataFolder), where the preference store keeps its file. In order of precedence:
// the folder set with SetPath(), $HIGHNOON_DATA_DIR (tests and demos), $XDG_DATA_HOME/highnoon
// (when absolute), and ~/.local/share/highnoon; the names follow the product's name. The chosen
// folder is the process's, as the environment is. Main thread only.
class DataFolder {
 public:
  static std::filesystem::path Path();
  // An empty path goes back to the environment.
  static void SetPath(std::filesystem::path path);
  // The environment variable that overrides the folder ("HIGHNOON_DATA_DIR").
  static std::string EnvironmentVariable();
};

}  // namespace engine
