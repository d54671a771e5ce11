#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace assetgen {

// The ten arenas of the game as scene documents: a walkable floor on the "Environment" layer over
// the arena box (x -13..-1, z 34..53), obstacles that carve the navigation mesh, the ground under
// the gunslinger's spot in front of the arena (around (-7, 0, 29), facing +z), scenery beyond it,
// and each arena's own palette, light and fog.
class EnvironmentGenerator {
 public:
  static constexpr int COUNT = 10;
  // "Environment_00" ... "Environment_09".
  static std::string SceneName(int index);
  static nlohmann::ordered_json Build(int index);
};

}  // namespace assetgen
