#pragma once
#include <optional>
#include <vector>

#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshBuildSource.h"
#include "engine/navigation/NavMeshData.h"

namespace engine {

// Bakes triangle geometry into navigation mesh data (one Detour tile over Recast's voxel pipeline):
//   1. walkable sources are rasterised; their faces no steeper than the agent's slope are walkable
//   2. spans an agent cannot stand on are dropped: too little head room, ledges, low obstacles
//   3. obstacle and area volumes mark the surface in the columns they cover (see ENavMeshSourceKind)
//   4. the walkable surface is carved back by the agent's radius from every border and obstacle
//   5. regions, outlines, convex polygons (up to six corners) and a detail mesh for heights follow.
// Polygons carry their area index; their flags are 1 << area, which is what area masks test.
class NavMeshBuilder {
 public:
  // The data, or none (with a logged error) when the settings or the input are unusable. Input
  // with nothing walkable gives empty data.
  static std::optional<NavMeshData> Build(const std::vector<NavMeshBuildSource>& sources,
                                          const NavMeshBuildSettings& settings);
};

}  // namespace engine
