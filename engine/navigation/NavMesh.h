#pragma once
#include <optional>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshDataInstance.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

// The navigation mesh of the running game: the baked data added to it, queries over it, and the
// settings of its agents' crowd. Data added separately is not connected: an agent stays on the
// piece it stands on. Main thread only.
//
// Areas: every polygon has an area index 0 .. MAX_AREAS - 1 (WALKABLE_AREA unless a bake source or
// volume said otherwise); an area mask has bit 1 << area set for every area a query may use, and
// ALL_AREAS lets it use them all. Paths weigh each area's length by its cost.
class NavMesh {
 public:
  static constexpr int MAX_AREAS = 16;
  static constexpr int WALKABLE_AREA = 0;
  static constexpr int NOT_WALKABLE_AREA = 1;  // never on the mesh: volumes of this area remove the surface
  static constexpr int JUMP_AREA = 2;
  static constexpr int ALL_AREAS = -1;
  // Pieces of data on the mesh at once; the polygons one piece may have.
  static constexpr int MAX_DATA = 64;
  static constexpr int MAX_POLYGONS_PER_DATA = 1 << 14;

  // Puts the data on the mesh; none (and a logged error) when it cannot be added. Empty data gives
  // a valid instance with nothing on the mesh.
  static NavMeshDataInstance AddNavMeshData(const NavMeshData& data);
  static void RemoveNavMeshData(NavMeshDataInstance instance);
  static void RemoveAllNavMeshData();
  static bool IsValid(NavMeshDataInstance instance);
  // Instances on the mesh now.
  static int DataCount();

  // The nearest point of the mesh within `maxDistance` of `point` (straight-line distance), over
  // the areas of the mask; none when nothing is that close.
  static std::optional<NavMeshHit> SamplePosition(Vector3 point, float maxDistance, int areaMask = ALL_AREAS);
  // The path between the points nearest to `from` and `to`; invalid when either is not near the
  // mesh (within the agent placement distance: 2 across, 4 up and down).
  static NavMeshPath CalculatePath(Vector3 from, Vector3 to, int areaMask = ALL_AREAS);
  // Walks the straight line from `from` towards `to` over the mesh: the point where an edge of the
  // mesh stops it, or none when it gets there. A start that is not near the mesh is a hit there.
  static std::optional<NavMeshHit> Raycast(Vector3 from, Vector3 to, int areaMask = ALL_AREAS);

  // Cost per unit of length in an area (1 by default, at least 1).
  static float GetAreaCost(int area);
  static void SetAreaCost(int area, float cost);

  // How far ahead, in seconds, agents look for collisions with one another (default 2).
  static float GetAvoidancePredictionTime();
  static void SetAvoidancePredictionTime(float seconds);
  // Search steps all agents' path requests may take together in one frame (default 100); a
  // request that needs more goes on in the next frame and its agent's path is pending meanwhile.
  static int GetPathfindingIterationsPerFrame();
  static void SetPathfindingIterationsPerFrame(int iterations);

  // Agents in the crowd now (enabled and standing on the mesh).
  static int ActiveAgentCount();

  // The polygons on the mesh now as triangles (each polygon fanned from its first corner), with
  // each triangle's area; for drawing the mesh in viewers and checks.
  struct Triangulation {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<int> areas;
  };
  static Triangulation CalculateTriangulation();
};

}  // namespace engine
