/*
 * Keeps the pieces of navigation data on one Detour mesh and answers position, path and ray
 * queries over it. Each piece takes a slot, whose index also serves as its tile layer, and callers
 * hold a handle that goes stale once the slot is erased. A query builds a filter from the area
 * mask and the current area costs, moves its start onto the mesh with FindNearest, and hands the
 * polygon to Detour. The crowd shares this world, so it is created after the mesh and query,
 * destroyed before them, and told whenever the area costs change.
 */
#include "engine/navigation/NavMeshWorld.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/core/EngineSystems.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshCrowd.h"

namespace engine {

namespace {

// All data shares tile (0, 0) of a grid whose cells are far larger than any arena.
constexpr float TILE_SIZE = 100000.0f;
// Caps the nodes one path search may use. A search that runs out still yields a path to the best
// polygon it reached, which CalculatePath reports as partial.
constexpr int MAX_NODES = 2048;
// Where queries look for the start and end of a path.
constexpr float PLACE_HALF[3] = {2.0f, 4.0f, 2.0f};

// Detour reads three floats from the pointer, so x, y and z must lie one after another in Vector3.
const float* Xyz(const Vector3& v) { return &v.x; }

// Collects the polygon nearest to a point, by straight-line distance, over every batch a box
// query reports.
class NearestQuery final : public dtPolyQuery {
 public:
  // Keeps only the reference and the pointer, so the query and the point must outlive this object.
  NearestQuery(const dtNavMeshQuery& query, const float* point) : _query(query), _point(point) {}
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float closest[3];
      if (dtStatusFailed(_query.closestPointOnPoly(refs[i], _point, closest, nullptr))) continue;
      // Squared distances are enough for comparing; Distance takes the root once at the end. On a
      // tie the polygon reported first stays.
      float d = dtVdistSqr(closest, _point);
      if (d < _best) {
        _best = d;
        ref = refs[i];
        dtVcopy(position, closest);
      }
    }
  }
  // Stays 0 when nothing was found. Test it before using position or Distance, which then hold no
  // real result.
  dtPolyRef ref = 0;
  float position[3] = {0, 0, 0};
  float Distance() const { return std::sqrt(_best); }

 private:
  const dtNavMeshQuery& _query;
  const float* _point;
  float _best = FLT_MAX;
};

}  // namespace

// Detour allocates these objects with its own allocator, so they go back through its free
// functions rather than delete.
void NavMeshWorld::MeshFree::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
void NavMeshWorld::MeshFree::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }

NavMeshWorld& NavMeshWorld::Get() { return World::Current().Get<NavMeshWorld>(); }

NavMeshWorld* NavMeshWorld::Find() { return World::Current().Find<NavMeshWorld>(); }

// The world's Navigation system steps its crowd, once it has a navigation world.
static const bool PROVIDED = EngineSystems::Provide(ESystem::Navigation, [](World& world) {
  // Find can give null, and a world without navigation then skips the step.
  if (NavMeshWorld* navigation = world.Find<NavMeshWorld>()) navigation->Crowd().Update(Time::DeltaTime());
});

NavMeshWorld::NavMeshWorld() {
  static_assert(decltype(_slots)::BLOCK_SIZE == NavMesh::MAX_DATA);
  _slots.Reserve(NavMesh::MAX_DATA);
  _areaCosts.fill(1.0f);
  _mesh.reset(dtAllocNavMesh());
  dtNavMeshParams params{};
  // Centres cell (0, 0) on the world origin: it spans -50000 to 50000 in x and z.
  params.orig[0] = -TILE_SIZE * 0.5f;
  params.orig[2] = -TILE_SIZE * 0.5f;
  params.tileWidth = TILE_SIZE;
  params.tileHeight = TILE_SIZE;
  // With 32-bit polygon references, these two maximums share the bits with the tile's salt, and
  // init fails when fewer than 10 are left for it. Raising either can therefore break the setup.
  params.maxTiles = NavMesh::MAX_DATA;
  params.maxPolys = NavMesh::MAX_POLYGONS_PER_DATA;
  if (!_mesh || dtStatusFailed(_mesh->init(&params))) Log::Error("navigation: the Detour mesh cannot be set up");
  _query.reset(dtAllocNavMeshQuery());
  if (!_query || dtStatusFailed(_query->init(_mesh.get(), MAX_NODES)))
    Log::Error("navigation: the Detour query cannot be set up");
  _crowd = std::make_unique<NavMeshCrowd>(*this);
}

NavMeshWorld::~NavMeshWorld() {
  _crowd.reset();  // before the mesh its agents stand on
}

void NavMeshWorld::Reset() {
  _crowd->Reset();
  RemoveAll();
  _areaCosts.fill(1.0f);
  // Follows the reset of the costs, as in SetAreaCost, so the crowd is told once the new values
  // are in place.
  _crowd->RefreshFilter();
}

// Empty data also takes a slot and gets a valid handle, but its tile stays 0 and _version does not
// change. A failure after the slot is taken erases it again and returns the none handle.
NavMeshDataInstance NavMeshWorld::Add(const NavMeshData& data) {
  if (_slots.Size() >= static_cast<std::size_t>(NavMesh::MAX_DATA)) {
    Log::Error("navigation: {} pieces of data are on the mesh already; no more can be added", NavMesh::MAX_DATA);
    return {};
  }
  const SlotId id = _slots.Emplace();
  const std::uint32_t index = id.index;
  dtTileRef tile = 0;
  if (!data.IsEmpty()) {
    const int size = static_cast<int>(data.TileSize());
    // Detour will release this memory with dtFree, so it has to come from dtAlloc. Working on a
    // copy also leaves the caller's data unchanged when the layer is written, so the same data can
    // be added more than once.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
    if (!copy) {
      Log::Error("navigation: no memory for a tile of {} bytes", size);
      _slots.EraseAt(index);
      return {};
    }
    std::memcpy(copy, data.Tile(), static_cast<std::size_t>(size));
    // The slot's own layer keeps pieces apart in the shared cell.
    reinterpret_cast<dtMeshHeader*>(copy)->layer = static_cast<int>(index);
    reinterpret_cast<dtMeshHeader*>(copy)->userId = index;
    dtStatus status = _mesh->addTile(copy, size, DT_TILE_FREE_DATA, 0, &tile);
    if (dtStatusFailed(status)) {
      // DT_TILE_FREE_DATA passes ownership to the mesh only when addTile succeeds; after a refusal
      // the copy is still ours to free.
      dtFree(copy);
      Log::Error("navigation: Detour refused the data (status {:#x})", status);
      _slots.EraseAt(index);
      return {};
    }
    ++_version;
  }
  _slots.At(index).tile = tile;
  // Handles count slots from 1, so slot 0 becomes index 1 and a default handle matches no slot.
  return {index + 1, id.generation};
}

void NavMeshWorld::Remove(NavMeshDataInstance instance) {
  if (!IsValid(instance)) return;
  const std::uint32_t index = instance.index - 1;
  if (const dtTileRef tile = _slots.At(index).tile; tile != 0) {
    // The mesh owns the tile's memory and frees it here, so there is nothing to hand back through
    // the two pointers.
    _mesh->removeTile(tile, nullptr, nullptr);
    ++_version;
  }
  _slots.EraseAt(index);
}

void NavMeshWorld::RemoveAll() {
  for (std::uint32_t i = 0; i < _slots.SlotCount(); ++i)
    if (_slots.IsUsed(i)) Remove({i + 1, _slots.IdAt(i).generation});
}

bool NavMeshWorld::IsValid(NavMeshDataInstance instance) const {
  // The test for 0 comes first because index - 1 would wrap around.
  return instance.index != 0 && _slots.Contains({instance.index - 1, instance.generation});
}

int NavMeshWorld::DataCount() const { return static_cast<int>(_slots.Size()); }

// A polygon passes when its 16-bit flags share a bit with the mask, so a mask of 0 matches nothing
// and -1 matches any flag. The costs are copied in, so a filter does not follow later changes.
dtQueryFilter NavMeshWorld::Filter(int areaMask) const {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  f.setExcludeFlags(0);
  for (int a = 0; a < NavMesh::MAX_AREAS; ++a) f.setAreaCost(a, _areaCosts[static_cast<std::size_t>(a)]);
  return f;
}

float NavMeshWorld::GetAreaCost(int area) const {
  if (area < 0 || area >= NavMesh::MAX_AREAS) return 1.0f;
  return _areaCosts[static_cast<std::size_t>(area)];
}

void NavMeshWorld::SetAreaCost(int area, float cost) {
  if (area < 0 || area >= NavMesh::MAX_AREAS) {
    Log::Error("navigation: there is no area {}", area);
    return;
  }
  // Detour's search estimates the remaining cost from the plain distance, so a cost below 1 could
  // make it miss the cheapest path. 0.25 becomes 1, 3 stays 3, and NaN or infinity becomes 1.
  _areaCosts[static_cast<std::size_t>(area)] = std::isfinite(cost) ? std::max(cost, 1.0f) : 1.0f;
  _crowd->RefreshFilter();
}

std::optional<NavMeshWorld::Nearest> NavMeshWorld::FindNearest(Vector3 point, Vector3 halfExtents,
                                                               const dtQueryFilter& filter) const {
  NearestQuery nearest(*_query, Xyz(point));
  // The box is tested against polygon bounds, so the point found can lie outside it; callers that
  // need a limit check the distance themselves.
  _query->queryPolygons(Xyz(point), Xyz(halfExtents), &filter, &nearest);
  if (!nearest.ref) return std::nullopt;
  return Nearest{nearest.ref, {nearest.position[0], nearest.position[1], nearest.position[2]}, nearest.Distance()};
}

int NavMeshWorld::AreaOf(dtPolyRef ref) const {
  unsigned char area = 0;
  return dtStatusSucceed(_mesh->getPolyArea(ref, &area)) ? area : 0;
}

std::optional<NavMeshHit> NavMeshWorld::SamplePosition(Vector3 point, float maxDistance, int areaMask) const {
  // Written as a negation so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0.0f)) return std::nullopt;
  dtQueryFilter filter = Filter(areaMask);
  auto nearest = FindNearest(point, {maxDistance, maxDistance, maxDistance}, filter);
  // The search box reaches further at its corners than maxDistance: with 2, a point offset by (2,
  // 2, 0) is about 2.83 away and is dropped here.
  if (!nearest || nearest->distance > maxDistance) return std::nullopt;
  return NavMeshHit{nearest->position, Vector3::Up(), nearest->distance, AreaOf(nearest->ref)};
}

void NavMeshWorld::StraightPath(Vector3 start, Vector3 end, const dtPolyRef* polys, int count,
                                std::vector<Vector3>& corners) const {
  corners.clear();
  if (count <= 0) return;
  // Room for MAX_PATH corners of three floats each; a path with more is cut off there.
  float straight[NavMeshCrowd::MAX_PATH * 3];
  int n = 0;
  _query->findStraightPath(Xyz(start), Xyz(end), polys, count, straight, nullptr, nullptr, &n, NavMeshCrowd::MAX_PATH);
  corners.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
}

// Measures what StraightPath would return without filling a vector: corners (0, 0, 0), (3, 0, 0)
// and (3, 0, 4) give 3 + 4 = 7.
float NavMeshWorld::StraightPathLength(Vector3 start, Vector3 end, const dtPolyRef* polys, int count) const {
  if (count <= 0) return 0.0f;
  float straight[NavMeshCrowd::MAX_PATH * 3];
  int n = 0;
  _query->findStraightPath(Xyz(start), Xyz(end), polys, count, straight, nullptr, nullptr, &n, NavMeshCrowd::MAX_PATH);
  float length = 0.0f;
  for (int i = 1; i < n; ++i) length += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
  return length;
}

NavMeshPath NavMeshWorld::CalculatePath(Vector3 from, Vector3 to, int areaMask) const {
  NavMeshPath path;
  dtQueryFilter filter = Filter(areaMask);
  Vector3 half(PLACE_HALF[0], PLACE_HALF[1], PLACE_HALF[2]);
  auto start = FindNearest(from, half, filter);
  auto end = FindNearest(to, half, filter);
  if (!start || !end) return path;
  dtPolyRef polys[NavMeshCrowd::MAX_PATH];
  int count = 0;
  dtStatus status = _query->findPath(start->ref, end->ref, Xyz(start->position), Xyz(end->position), &filter, polys,
                                     &count, NavMeshCrowd::MAX_PATH);
  if (dtStatusFailed(status) || count == 0) return path;
  Vector3 target = end->position;
  // The polygon list ends elsewhere when the destination cannot be reached, when the search runs
  // out of nodes, or when the route needs more than MAX_PATH polygons. The path then stops at the
  // point of the last polygon closest to the destination.
  bool partial = polys[count - 1] != end->ref;
  if (partial) {
    float closest[3];
    _query->closestPointOnPoly(polys[count - 1], Xyz(end->position), closest, nullptr);
    target = {closest[0], closest[1], closest[2]};
  }
  StraightPath(start->position, target, polys, count, path.corners);
  path.status = partial ? ENavMeshPathStatus::PathPartial : ENavMeshPathStatus::PathComplete;
  return path;
}

// No value means the way is clear. A start that is not near the mesh, or a failed ray, counts as
// blocked at distance 0.
std::optional<NavMeshHit> NavMeshWorld::Raycast(Vector3 from, Vector3 to, int areaMask) const {
  dtQueryFilter filter = Filter(areaMask);
  auto start = FindNearest(from, {PLACE_HALF[0], PLACE_HALF[1], PLACE_HALF[2]}, filter);
  if (!start) return NavMeshHit{from, Vector3::Up(), 0.0f, 0};
  float t = 0.0f, normal[3] = {0, 0, 0};
  dtPolyRef visited[NavMeshCrowd::MAX_PATH];
  int count = 0;
  dtStatus status = _query->raycast(start->ref, Xyz(start->position), Xyz(to), &filter, &t, normal, visited, &count,
                                    NavMeshCrowd::MAX_PATH);
  if (dtStatusFailed(status)) return NavMeshHit{start->position, Vector3::Up(), 0.0f, AreaOf(start->ref)};
  // Detour leaves t at FLT_MAX when the ray reaches its end without meeting a wall.
  if (t == FLT_MAX) return std::nullopt;
  // t is a fraction of the way: from x = 0 to x = 10, 0.3 gives x = 3. The ray is traced in the xz
  // plane, so y is only interpolated and is replaced below by the polygon's height where that can
  // be found.
  Vector3 hit = Vector3::LerpUnclamped(start->position, to, t);
  dtPolyRef last = count > 0 ? visited[count - 1] : start->ref;
  float height = hit.y;
  if (dtStatusSucceed(_query->getPolyHeight(last, Xyz(hit), &height))) hit.y = height;
  return NavMeshHit{hit, {normal[0], normal[1], normal[2]}, Vector3::Distance(start->position, hit), AreaOf(last)};
}

}  // namespace engine
