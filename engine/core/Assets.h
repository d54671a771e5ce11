#pragma once
#include "engine/core/PathFwd.h"

namespace engine {

// Where scene, template and other asset files are read from: the folder in the HN_ASSETS
// environment variable, else the one set with SetRoot, else the source tree's assets folder.
class Assets {
 public:
  static std::filesystem::path Root();
  static void SetRoot(std::filesystem::path root);
  // The folder without SetRoot: where assets the engine itself needs are found when a chosen root
  // lacks them (the shaders of a test's own folder of scenes).
  static std::filesystem::path DefaultRoot();
};

}  // namespace engine
