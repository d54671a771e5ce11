#include "engine/navigation/NavMesh.h"

#include "engine/navigation/NavMeshCrowd.h"
#include "engine/navigation/NavMeshWorld.h"

#include <DetourNavMesh.h>

namespace engine {

namespace {
NavMeshWorld& World() { return NavMeshWorld::Get(); }
}  // namespace

NavMeshDataInstance NavMesh::AddNavMeshData(const NavMeshData& data) { return World().Add(data); }
void NavMesh::RemoveNavMeshData(NavMeshDataInstance instance) { World().Remove(instance); }
void NavMesh::RemoveAllNavMeshData() { World().RemoveAll(); }
bool NavMesh::IsValid(NavMeshDataInstance instance) { return World().IsValid(instance); }
int NavMesh::DataCount() { return World().DataCount(); }

std::optional<NavMeshHit> NavMesh::SamplePosition(Vector3 point, float maxDistance, int areaMask) {
  return World().SamplePosition(point, maxDistance, areaMask);
}
NavMeshPath NavMesh::CalculatePath(Vector3 from, Vector3 to, int areaMask) {
  return World().CalculatePath(from, to, areaMask);
}
std::optional<NavMeshHit> NavMesh::Raycast(Vector3 from, Vector3 to, int areaMask) {
  return World().Raycast(from, to, areaMask);
}

float NavMesh::GetAreaCost(int area) { return World().GetAreaCost(area); }
void NavMesh::SetAreaCost(int area, float cost) { World().SetAreaCost(area, cost); }

float NavMesh::GetAvoidancePredictionTime() { return World().Crowd().GetPredictionTime(); }
void NavMesh::SetAvoidancePredictionTime(float seconds) { World().Crowd().SetPredictionTime(seconds); }
int NavMesh::GetPathfindingIterationsPerFrame() { return World().Crowd().GetIterationsPerFrame(); }
void NavMesh::SetPathfindingIterationsPerFrame(int iterations) { World().Crowd().SetIterationsPerFrame(iterations); }

int NavMesh::ActiveAgentCount() { return World().Crowd().ActiveAgentCount(); }

NavMesh::Triangulation NavMesh::CalculateTriangulation() {
  Triangulation out;
  const dtNavMesh& mesh = World().Mesh();
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      int base = static_cast<int>(out.vertices.size());
      for (int v = 0; v < poly.vertCount; ++v) {
        const float* xyz = &tile->verts[poly.verts[v] * 3];
        out.vertices.push_back({xyz[0], xyz[1], xyz[2]});
      }
      for (int v = 2; v < poly.vertCount; ++v) {
        out.indices.insert(out.indices.end(), {base, base + v - 1, base + v});
        out.areas.push_back(poly.getArea());
      }
    }
  }
  return out;
}

}  // namespace engine
