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
  // Every vertex of the input lies within this many metres of the origin on each axis: beyond it,
  // floats are too coarse for the voxels and Recast's grid arithmetic overflows.
  static constexpr float MAX_COORDINATE = 10000.0f;

  // The data, or none (with a logged error naming the source) when the settings or the input are
  // unusable: indices out of range, a vertex that is not finite or outside MAX_COORDINATE, an
  // unknown area, a grid too large. Input with nothing walkable (degenerate geometry such as a
  // floor scaled to zero included) gives empty data.
  static std::optional<NavMeshData> Build(const std::vector<NavMeshBuildSource>& sources,
                                          const NavMeshBuildSettings& settings);
};

}  // namespace engine
