#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SortingLayer.h"

namespace engine {

// The project's settings file, assets/settings/Project.json: the product's name and its Java player
// class, the names of the
// object layers, the sorting layers, the known tags and the time steps. They belong to the project, not to a world:
// once loaded, every world made afterwards starts with them, and loading applies them to the current world as well (its
// layer names and clocks).
class ProjectSettings {
 public:
  // Reads and applies the file; false (and a logged error) when it cannot be read, leaving the
  // settings as they were.
  static bool Load(const std::filesystem::path& file = {});
  static const std::vector<std::string>& Tags();
  // The product's name ("High Noon" unless the file names another).
  static const std::string& ProductName();
  // The product's Java class on the phone, whose static field holds the running activity (empty
  // unless the file names one).
  static const std::string& JavaPlayerClass();
  // Names the file gives to layers (empty entries leave the built-in name).
  static const std::array<std::string, 32>& LayerNames();
  // The sorting layers by ascending value, "Default" among them:
  //   "sortingLayers": [{"name": "Background", "id": 1, "value": -10}, ...]
  static const std::vector<SortingLayer>& SortingLayers();
  static std::optional<float> FixedTimeStep();
  static std::optional<float> MaximumDeltaTime();
};

}  // namespace engine
