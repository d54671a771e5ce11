#pragma once
#include <string>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

// What a piece of bake input does to the navigation mesh.
enum class ENavMeshSourceKind {
  // Solid geometry: its upward faces no steeper than the agent's slope are walkable (with the
  // source's area); everything of it blocks space above and beside other surfaces.
  Walkable,
  // A volume (a closed mesh): no walkable surface remains inside the columns it covers, from its
  // lowest to its highest point, and the surface around it is carved back by the agent's radius.
  Obstacle,
  // A volume like an obstacle that gives the walkable surface inside it the source's area instead
  // of removing it (NOT_WALKABLE_AREA removes it, as an obstacle).
  AreaVolume,
};

// One piece of bake input: world-space triangles, each three indices into `vertices`, wound so
// that Cross(b - a, c - a) points out of the surface (up for a floor).
struct NavMeshBuildSource {
  ENavMeshSourceKind kind = ENavMeshSourceKind::Walkable;
  int area = 0;  // an area index, 0 .. NavMesh::MAX_AREAS - 1
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  std::string name;  // where it comes from, for messages (the collector gives the object and component)
};

}  // namespace engine
