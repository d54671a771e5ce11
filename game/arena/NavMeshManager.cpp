/*
 * Keeps the navigation mesh of the current arena loaded, together with a list of walkable
 * positions sampled from it on a grid. Each change of environment runs Rebuild, which swaps the
 * mesh and refills the list. The queries only read that list, filtering by distance or angle, and
 * return all matches or one at random. A random query without a match gives the zero vector.
 */
#include "game/arena/NavMeshManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/navigation/NavMesh.h"

namespace game {

using engine::Vector3;

// Starts at 1 to skip None, so the name of type t sits at index t - 1. DataOf relies on that
// order.
NavMeshManager::NavMeshManager() {
  for (int t = 1; t < EnvironmentManager::TYPE_COUNT; ++t)
    _navMeshDatas.push_back(EnvironmentManager::SceneName(static_cast<EnvironmentManager::EType>(t)));
}

NavMeshManager::~NavMeshManager() { EnvironmentManager::OnTypeChanged.Remove(_typeSubscription); }

void NavMeshManager::InitCore() {
  engine::NavMesh::SetAvoidancePredictionTime(AVOIDANCE_PREDICTION_TIME);
  engine::NavMesh::SetPathfindingIterationsPerFrame(PATHFINDING_ITERATIONS_PER_FRAME);
  // Covers an environment chosen before the subscription below, whose event this manager did not
  // receive.
  Rebuild(EnvironmentManager::Instance()->GetEnvironmentType());
  _typeSubscription = EnvironmentManager::OnTypeChanged.Add(this, &NavMeshManager::HandleTypeChanged);
}

void NavMeshManager::OnApplicationQuit() { engine::NavMesh::RemoveAllNavMeshData(); }

void NavMeshManager::HandleTypeChanged(EnvironmentManager::EType type) { Rebuild(type); }

const engine::NavMeshData* NavMeshManager::DataOf(EnvironmentManager::EType type) {
  // None becomes -1, which wraps to a huge index, so the single bound check rejects it as well as
  // types past the list.
  auto index = static_cast<std::size_t>(static_cast<int>(type) - 1);
  if (index >= _navMeshDatas.size()) return nullptr;
  // Sized on first use, and again if the list of names has changed length since then. This drops
  // the cached data, so returned pointers must not be kept.
  if (_loaded.size() != _navMeshDatas.size()) _loaded.assign(_navMeshDatas.size(), std::nullopt);
  // Loads each arena at its first use. A failed load leaves the slot empty and is tried again next
  // time.
  if (!_loaded[index]) _loaded[index] = engine::NavMeshData::LoadBaked(_navMeshDatas[index]);
  return _loaded[index] ? &*_loaded[index] : nullptr;
}

void NavMeshManager::Rebuild(EnvironmentManager::EType type) {
  // Old mesh and positions go first, so every early return leaves an empty list, not the last
  // arena's.
  engine::NavMesh::RemoveAllNavMeshData();
  _positions.clear();
  if (type == EnvironmentManager::EType::None) return;
  const engine::NavMeshData* data = DataOf(type);
  if (!data) return;
  engine::NavMesh::AddNavMeshData(*data);
  if (_step <= 0.0f || _minPosition.x > _maxPosition.x) return;
  // Grid coordinates from the corner and an index, so that float steps do not drift past the end.
  // Counted in double first: a tiny step or far corners make more points than an int holds.
  auto count = [this](float from, float to) {
    // Counts both ends, hence the + 1. From 0 to 1 in float steps of 0.1 the division gives about
    // 9.9999999; the small addition lifts it over 10, which makes 11 points instead of 10.
    return to < from ? 0.0 : std::floor((static_cast<double>(to) - from) / static_cast<double>(_step) + 1e-4) + 1.0;
  };
  const double points = count(_minPosition.x, _maxPosition.x) * count(_minPosition.y, _maxPosition.y) *
                        count(_minPosition.z, _maxPosition.z);
  // Written as a negated comparison so that a NaN count is refused too.
  if (!(points <= MAX_SAMPLE_POINTS)) {
    engine::Log::Error(
        "NavMeshManager on \"{}\": _step {} from _minPosition to _maxPosition makes {:.3g} grid points, "
        "above the limit of {}; nothing is sampled",
        GetName(), _step, points, MAX_SAMPLE_POINTS);
    return;
  }
  const int nx = static_cast<int>(count(_minPosition.x, _maxPosition.x));
  const int ny = static_cast<int>(count(_minPosition.y, _maxPosition.y));
  const int nz = static_cast<int>(count(_minPosition.z, _maxPosition.z));
  _positions.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz));
  for (int ix = 0; ix < nx; ++ix)
    for (int iy = 0; iy < ny; ++iy)
      for (int iz = 0; iz < nz; ++iz) {
        Vector3 p{_minPosition.x + _step * static_cast<float>(ix), _minPosition.y + _step * static_cast<float>(iy),
                  _minPosition.z + _step * static_cast<float>(iz)};
        // Stores the point found on the mesh, not the grid point. Grid points with no mesh within
        // SAMPLE_DISTANCE are dropped.
        if (auto hit = engine::NavMesh::SamplePosition(p, SAMPLE_DISTANCE)) _positions.push_back(hit->position);
      }
}

std::vector<Vector3> NavMeshManager::GetNeighbours(Vector3 position) const {
  // One step reaches the straight neighbours on a flat grid but not the diagonal ones at about
  // 1.41 steps. The position itself counts if it is in the list.
  return GetPositionsByRadius(position, _step);
}

namespace {

// The tests of the queries, shared by the lists and the random picks.
struct InRadius {
  Vector3 position;
  float radius;
  bool operator()(const Vector3& p) const { return Vector3::Distance(p, position) <= radius; }
};

struct InAngle {
  Vector3 position;
  Vector3 direction;
  float limit;
  float dirLength;
  InAngle(Vector3 from, Vector3 dir, float maxDeltaAngle)
      : position(from), direction(dir), limit(std::fabs(maxDeltaAngle)), dirLength(dir.Magnitude()) {}
  // Compares the full angle in space, in degrees: direction (0,0,1) and an offset of (1,0,1) give
  // 45, inside a limit of 60 but not of 30.
  bool operator()(const Vector3& p) const {
    Vector3 d = p - position;
    float denominator = dirLength * d.Magnitude();
    float angle = 0.0f;
    // A position at the origin of the query, or a zero direction, has no angle; it counts as 0 and
    // passes. The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN.
    if (denominator >= 1e-15f)
      angle = std::acos(engine::Mathf::Clamp(Vector3::Dot(direction, d) / denominator, -1.0f, 1.0f)) *
              engine::Mathf::RAD2DEG;
    return angle <= limit;
  }
};

template <typename Test>
std::vector<Vector3> Where(const std::vector<Vector3>& positions, const Test& test) {
  std::vector<Vector3> out;
  for (const Vector3& p : positions)
    if (test(p)) out.push_back(p);
  return out;
}

// A uniform pick among the positions that pass, as picking from the list of them would be (one
// draw of the shared generator), without making that list: the people pick run targets often.
template <typename Test>
Vector3 PickWhere(const std::vector<Vector3>& positions, const Test& test) {
  // Counts first, then walks to the chosen match: with 3 matches and k = 1, the first lowers k to
  // 0 and the second is returned. Without a match no random number is drawn.
  int n = 0;
  for (const Vector3& p : positions) n += test(p) ? 1 : 0;
  if (n == 0) return Vector3::Zero();
  int k = engine::Random::Range(0, n);
  for (const Vector3& p : positions)
    if (test(p) && k-- == 0) return p;
  return Vector3::Zero();
}

}  // namespace

std::vector<Vector3> NavMeshManager::GetPositionsByRadius(Vector3 position, float radius) const {
  return Where(_positions, InRadius{position, radius});
}

std::vector<Vector3> NavMeshManager::GetPositionsByAngle(Vector3 position, Vector3 direction,
                                                         float maxDeltaAngle) const {
  return Where(_positions, InAngle(position, direction, maxDeltaAngle));
}

Vector3 NavMeshManager::Pick(const std::vector<Vector3>& list) {
  if (list.empty()) return Vector3::Zero();
  return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

Vector3 NavMeshManager::RandomPosition() const { return Pick(_positions); }
Vector3 NavMeshManager::RandomNeighbour(Vector3 position) const { return RandomPositionByRadius(position, _step); }
Vector3 NavMeshManager::RandomPositionByRadius(Vector3 position, float radius) const {
  return PickWhere(_positions, InRadius{position, radius});
}
Vector3 NavMeshManager::RandomPositionByAngle(Vector3 position, Vector3 direction, float maxDeltaAngle) const {
  return PickWhere(_positions, InAngle(position, direction, maxDeltaAngle));
}

// Names read from a scene replace the constructor's list and must keep the order of EType.
void NavMeshManager::Fields(engine::FieldVisitor& v) {
  MonoSingleton::Fields(v);
  v("_step", _step);
  v("_minPosition", _minPosition);
  v("_maxPosition", _maxPosition);
  v("_navMeshDatas", _navMeshDatas);
}

}  // namespace game
