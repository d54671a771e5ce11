#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The project's settings file, assets/settings/Project.json: the names of the object layers, the
// known tags and the physics time step. Applying it names the layers in Layers and sets Time.
class ProjectSettings {
 public:
  // Reads and applies the file; false (and a logged error) when it cannot be read, leaving the
  // built-in settings. A later ResetForTests applies it again.
  static bool Load(const std::filesystem::path& file = {});
  static const std::vector<std::string>& Tags();
};

}  // namespace engine
