/*
 * Static front of the navigation system. Nearly every call is passed straight to the NavMeshWorld
 * that Get returns, or to that world's crowd for the avoidance, path-finding and agent count
 * calls, so no state is kept here. The exception is CalculateTriangulation, which reads the
 * polygons out of Detour's tiles itself.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>

#include "engine/navigation/NavMeshCrowd.h"
#include "engine/navigation/NavMeshWorld.h"

namespace engine {

namespace {
NavMeshWorld& Nav() { return NavMeshWorld::Get(); }
}  // namespace

NavMeshDataInstance NavMesh::AddNavMeshData(const NavMeshData& data) { return Nav().Add(data); }
void NavMesh::RemoveNavMeshData(NavMeshDataInstance instance) { Nav().Remove(instance); }
void NavMesh::RemoveAllNavMeshData() { Nav().RemoveAll(); }
bool NavMesh::IsValid(NavMeshDataInstance instance) { return Nav().IsValid(instance); }
int NavMesh::DataCount() { return Nav().DataCount(); }

std::optional<NavMeshHit> NavMesh::SamplePosition(Vector3 point, float maxDistance, int areaMask) {
  return Nav().SamplePosition(point, maxDistance, areaMask);
}
NavMeshPath NavMesh::CalculatePath(Vector3 from, Vector3 to, int areaMask) {
  return Nav().CalculatePath(from, to, areaMask);
}
std::optional<NavMeshHit> NavMesh::Raycast(Vector3 from, Vector3 to, int areaMask) {
  return Nav().Raycast(from, to, areaMask);
}

float NavMesh::GetAreaCost(int area) { return Nav().GetAreaCost(area); }
void NavMesh::SetAreaCost(int area, float cost) { Nav().SetAreaCost(area, cost); }

float NavMesh::GetAvoidancePredictionTime() { return Nav().Crowd().GetPredictionTime(); }
void NavMesh::SetAvoidancePredictionTime(float seconds) { Nav().Crowd().SetPredictionTime(seconds); }
int NavMesh::GetPathfindingIterationsPerFrame() { return Nav().Crowd().GetIterationsPerFrame(); }
void NavMesh::SetPathfindingIterationsPerFrame(int iterations) { Nav().Crowd().SetIterationsPerFrame(iterations); }

int NavMesh::ActiveAgentCount() { return Nav().Crowd().ActiveAgentCount(); }

NavMesh::Triangulation NavMesh::CalculateTriangulation() {
  Triangulation out;
  const dtNavMesh& mesh = Nav().Mesh();
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    // getMaxTiles counts slots, not loaded tiles; a slot without a header is empty and has no
    // polygons to read.
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // Off-mesh connections are stored among the polygons but are links between two points, with
      // no surface to draw.
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      // Each polygon appends its own copies of its corners, so corners shared by neighbours appear
      // more than once and the indices must start from base.
      int base = static_cast<int>(out.vertices.size());
      for (int v = 0; v < poly.vertCount; ++v) {
        const float* xyz = &tile->verts[poly.verts[v] * 3];
        out.vertices.push_back({xyz[0], xyz[1], xyz[2]});
      }
      for (int v = 2; v < poly.vertCount; ++v) {
        // A polygon of n corners gives n - 2 triangles. With base 10 and four corners these are
        // (10, 11, 12) and (10, 12, 13). One area goes with each triangle, so indices stays three
        // times as long as areas.
        out.indices.insert(out.indices.end(), {base, base + v - 1, base + v});
        out.areas.push_back(poly.getArea());
      }
    }
  }
  return out;
}

}  // namespace engine
