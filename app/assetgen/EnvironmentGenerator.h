#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/assetgen/ModelWriter.h"

namespace assetgen {

// The ten arenas of the game as scene documents: a walkable floor on the "Environment" layer over
// the arena box (x -13..-1, z 34..53), obstacles that carve the navigation mesh, the ground under
// the gunslinger's spot in front of the arena (around (-7, 0, 29), facing +z), scenery beyond it,
// and each arena's own palette, light and fog. The props' shapes are the meshes of the arena's
// model file (props/Environment_NN.glb, a node per shape by its object's name), which the scene's
// MeshFilters name.
class EnvironmentGenerator {
 public:
  static constexpr int COUNT = 10;
  // "Environment_00" ... "Environment_09".
  static std::string SceneName(int index);
  static nlohmann::ordered_json Build(int index);
  // "props/Environment_00.glb" ...
  static std::string ModelPath(int index);
  // The scene document and the model file its shapes refer to.
  static std::pair<nlohmann::ordered_json, ModelWriter> BuildWithModel(int index);
};

}  // namespace assetgen
