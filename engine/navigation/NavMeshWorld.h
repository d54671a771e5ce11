#pragma once
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/SlotMap.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshDataInstance.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

class NavMeshCrowd;

// An engine world's Detour mesh and what hangs off it (internal: the game uses NavMesh and
// NavMeshAgent). Every piece of data is one tile of the same grid cell, told apart by its layer,
// so pieces never link up. The mesh, its query and the crowd are made in the current world on first
// use (the world's Navigation system steps the crowd from then on) and dropped with it, after its
// scenes; data comes and goes.
class NavMeshWorld {
 public:
  // The current engine world's navigation state, made on first use.
  static NavMeshWorld& Get();
  // The current engine world's navigation state when it has been made.
  static NavMeshWorld* Find();

  NavMeshWorld();
  ~NavMeshWorld();
  NavMeshWorld(const NavMeshWorld&) = delete;
  NavMeshWorld& operator=(const NavMeshWorld&) = delete;

  NavMeshDataInstance Add(const NavMeshData& data);
  void Remove(NavMeshDataInstance instance);
  void RemoveAll();
  bool IsValid(NavMeshDataInstance instance) const;
  int DataCount() const;
  // Bumped whenever a tile comes or goes.
  std::uint64_t Version() const { return _version; }

  struct Nearest {
    dtPolyRef ref = 0;
    Vector3 position;
    float distance = 0.0f;
  };
  // The nearest mesh point (straight-line distance) within the box of `halfExtents` around `point`.
  std::optional<Nearest> FindNearest(Vector3 point, Vector3 halfExtents, const dtQueryFilter& filter) const;
  std::optional<NavMeshHit> SamplePosition(Vector3 point, float maxDistance, int areaMask) const;
  NavMeshPath CalculatePath(Vector3 from, Vector3 to, int areaMask) const;
  std::optional<NavMeshHit> Raycast(Vector3 from, Vector3 to, int areaMask) const;
  // Corners of the straight path from `start` along `polys` to `end`.
  void StraightPath(Vector3 start, Vector3 end, const dtPolyRef* polys, int count, std::vector<Vector3>& corners) const;
  // The length of that straight path, without allocating.
  float StraightPathLength(Vector3 start, Vector3 end, const dtPolyRef* polys, int count) const;
  int AreaOf(dtPolyRef ref) const;

  // The filter of every query with this area mask and the current area costs.
  dtQueryFilter Filter(int areaMask) const;
  float GetAreaCost(int area) const;
  void SetAreaCost(int area, float cost);

  const dtNavMesh& Mesh() const { return *_mesh; }
  dtNavMesh& Mesh() { return *_mesh; }
  NavMeshCrowd& Crowd() { return *_crowd; }

  // Back to no data, no agents and the default settings.
  void Reset();

 private:
  struct MeshFree {
    void operator()(dtNavMesh* p) const;
    void operator()(dtNavMeshQuery* p) const;
  };
  struct Slot {
    dtTileRef tile = 0;  // 0 for empty data
  };

  std::unique_ptr<dtNavMesh, MeshFree> _mesh;
  std::unique_ptr<dtNavMeshQuery, MeshFree> _query;
  std::unique_ptr<NavMeshCrowd> _crowd;
  // One block of 64, one slot per tile the mesh can hold; a slot's index is its tile's layer.
  // Handles carry the index plus one, so that {0, 0} is none.
  SlotMap<Slot, 6> _slots;
  std::array<float, 64> _areaCosts{};
  std::uint64_t _version = 0;
};

}  // namespace engine
