#pragma once
#include <optional>
#include <vector>

#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshBuildSource.h"
#include "engine/navigation/NavMeshData.h"

namespace engine {

class Scene;

// Gathers the bake input from the active objects of one scene (or of every loaded one):
//   - every enabled, non-trigger collider on the layer "Environment" is walkable geometry: its faces
//     no steeper than the agent's slope are walked on, the rest of it blocks (walls, crate sides);
//   - every enabled carving NavMeshObstacle, on any layer, is an obstacle volume;
//   - every enabled NavMeshModifierVolume, on any layer, is an area volume.
// So floors, ramps and walls need nothing but their collider, and whatever should leave a hole
// where agents could otherwise stand on it (a crate low enough to climb, a table top) gets an
// obstacle beside its collider. Colliders on other layers ("People" included) are not collected.
class NavMeshGeometryCollector {
 public:
  static constexpr const char* ENVIRONMENT_LAYER = "Environment";

  static std::vector<NavMeshBuildSource> Collect(const Scene* scene = nullptr);
  // The settings of the first enabled NavMeshSurface, or the defaults.
  static NavMeshBuildSettings FindSettings(const Scene* scene = nullptr);
  // Collects, finds the settings and bakes.
  static std::optional<NavMeshData> Bake(const Scene* scene = nullptr);
};

}  // namespace engine
