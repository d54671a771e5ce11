/*
 * Answers the static ray, shape cast and overlap calls, and keeps the settings they read, which
 * belong to the current World. A public call picks a result vector and hands it to a helper, which
 * builds a Bullet shape on the stack where one is needed, brings the physics world up to date
 * through Prepare and passes the search on to PhysicsQuery. The calls that return one hit, a count
 * or a bool work in shared static vectors and copy the answer out; the others fill a vector of
 * their own. Without a physics world, or with an unusable direction, the vector stays empty, so
 * callers see "nothing found" rather than an error.
 */
#include "engine/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsQuery.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using bullet::Pose;
using bullet::ToBt;

namespace {

struct Settings {
  Vector3 gravity = Physics::DEFAULT_GRAVITY;
  bool queriesHitTriggers = false;
  bool autoSync = true;
};
// Looks the settings up again on each call, so a change of the current World also changes which
// settings apply. The result is a reference, so the setters write straight into the stored copy.
Settings& S() { return World::Current().Get<Settings>(); }

// One buffer shared by the calls that copy their result out. Clearing keeps the capacity, which
// spares later queries an allocation, but the next call empties the same vector: copy what you
// need before calling again.
std::vector<RaycastHit>& Hits() {
  static std::vector<RaycastHit> hits;
  hits.clear();
  return hits;
}

// The same arrangement as Hits, for the overlap and check calls.
std::vector<Collider*>& Colliders() {
  static std::vector<Collider*> colliders;
  colliders.clear();
  return colliders;
}

// New and changed colliders always take their place; moved ones only with auto sync.
PhysicsWorld* Prepare() {
  PhysicsWorld* w = PhysicsWorld::Find();
  if (!w) return nullptr;
  if (S().autoSync)
    w->SyncTransforms();
  else
    w->ResolvePending();
  return w;
}

// Turns the three-way trigger choice into a plain yes or no. UseGlobal is resolved here, at the
// time of the query, so a later SetQueriesHitTriggers affects the next query only.
PhysicsQuery::Filter MakeFilter(int layerMask, EQueryTriggerInteraction triggers) {
  const bool hit = triggers == EQueryTriggerInteraction::Collide ||
                   (triggers == EQueryTriggerInteraction::UseGlobal && S().queriesHitTriggers);
  return {layerMask, hit};
}

// The unit direction, when there is one and the distance is worth casting.
bool Usable(Vector3 direction, float maxDistance, Vector3& unit) {
  // The comparisons are negated so that NaN fails them as well. An infinite maxDistance passes,
  // being the default, and is cut to the world's bounds later. The distance is not rescaled:
  // direction (0, 0, 5) with maxDistance 10 becomes unit (0, 0, 1) and still reaches 10 units, not
  // 50.
  const float m = direction.Magnitude();
  if (!(m > 1e-12f) || !std::isfinite(m) || !(maxDistance >= 0.0f)) return false;
  unit = direction / m;
  return true;
}

// Copies the hit out of the shared buffer, so the caller's result survives the next query.
std::optional<RaycastHit> First(const std::vector<RaycastHit>& hits) {
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

// Relies on hits being sorted nearest first, so that cutting the list drops the farthest: 5 hits
// into a span of 3 writes the nearest 3 and returns 3. The return value does not tell that more
// were found.
int CopyInto(const std::vector<RaycastHit>& hits, std::span<RaycastHit> results) {
  const std::size_t n = std::min(hits.size(), results.size());
  std::copy_n(hits.begin(), n, results.begin());
  return static_cast<int>(n);
}

// Overlap results are not sorted, so when the span is too small the ones kept are simply those
// found first.
int CopyInto(const std::vector<Collider*>& colliders, std::span<Collider*> results) {
  const std::size_t n = std::min(colliders.size(), results.size());
  std::copy_n(colliders.begin(), n, results.begin());
  return static_cast<int>(n);
}

// Runs a ray query into `hits`.
void RunRay(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, EQueryTriggerInteraction triggers,
            bool all, std::vector<RaycastHit>& hits) {
  Vector3 unit;
  // The world is brought up to date before the direction is checked, so even a query with a zero
  // direction takes pending changes in.
  PhysicsWorld* w = Prepare();
  if (!w || !Usable(direction, maxDistance, unit)) return;
  PhysicsQuery::Ray(*w, origin, unit, maxDistance, MakeFilter(layerMask, triggers), all, hits);
}

void RunSphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask,
                   EQueryTriggerInteraction triggers, bool all, std::vector<RaycastHit>& hits) {
  Vector3 unit;
  PhysicsWorld* w = Prepare();
  if (!w || !Usable(direction, maxDistance, unit)) return;
  // The floor on the radius keeps the shape from collapsing to a point; a radius of 0 sweeps a
  // tiny sphere. The shape lives on the stack, which suffices because the sweep is finished when
  // the call returns.
  const btSphereShape sphere(std::max(radius, 1e-4f));
  PhysicsQuery::Sweep(*w, sphere, origin, Quaternion::Identity(), unit, maxDistance, radius,
                      MakeFilter(layerMask, triggers), all, hits);
}

// A capsule between two cap centres: its middle, its turn from the y axis and its cylinder length.
void CapsuleFrame(Vector3 p0, Vector3 p1, Vector3& middle, Quaternion& rotation, float& length) {
  // Bullet's capsule lies along y around its own centre, hence the middle point and the turn from
  // Up. For p0 (0, 0, 0) and p1 (0, 2, 0) this gives length 2, middle (0, 1, 0) and no rotation.
  // Swapping the points flips the axis, but the capsule is the same.
  const Vector3 axis = p1 - p0;
  length = axis.Magnitude();
  middle = (p0 + p1) * 0.5f;
  // Points that nearly coincide have no usable axis, and dividing by their distance would give
  // garbage. The callers test the same 1e-6 and switch to a sphere, so keep the limits equal.
  rotation = length > 1e-6f ? Quaternion::FromToRotation(Vector3::Up(), axis / length) : Quaternion::Identity();
}

void RunCapsuleCast(Vector3 p1, Vector3 p2, float radius, Vector3 direction, float maxDistance, int layerMask,
                    EQueryTriggerInteraction triggers, bool all, std::vector<RaycastHit>& hits) {
  Vector3 unit;
  PhysicsWorld* w = Prepare();
  if (!w || !Usable(direction, maxDistance, unit)) return;
  Vector3 middle;
  Quaternion rotation;
  float length = 0.0f;
  CapsuleFrame(p1, p2, middle, rotation, length);
  const float r = std::max(radius, 1e-4f);
  const PhysicsQuery::Filter filter = MakeFilter(layerMask, triggers);
  if (length <= 1e-6f) {
    const btSphereShape sphere(r);
    PhysicsQuery::Sweep(*w, sphere, middle, rotation, unit, maxDistance, r, filter, all, hits);
  } else {
    // Bullet's height is the distance between the cap centres, without the caps, so length goes in
    // unchanged.
    const btCapsuleShape capsule(r, length);
    // The reach is the farthest any point of the capsule lies from its middle: radius 0.5 and
    // length 2 give 1.5. With a smaller value, a cast whose middle passes outside the world's
    // bounds could be dropped although a cap would touch something.
    PhysicsQuery::Sweep(*w, capsule, middle, rotation, unit, maxDistance, r + length * 0.5f, filter, all, hits);
  }
}

// The common end of the overlap helpers. With `any` set the search stops at the first accepted
// collider, which is enough for the Check calls.
void RunOverlap(const btCollisionShape& shape, const btTransform& pose, int layerMask,
                EQueryTriggerInteraction triggers, bool any, std::vector<Collider*>& colliders) {
  PhysicsWorld* w = Prepare();
  if (!w) return;
  PhysicsQuery::Overlap(*w, shape, pose, MakeFilter(layerMask, triggers), any, colliders);
}

void OverlapSphereInto(Vector3 position, float radius, int layerMask, EQueryTriggerInteraction triggers, bool any,
                       std::vector<Collider*>& colliders) {
  const btSphereShape sphere(std::max(radius, 1e-4f));
  RunOverlap(sphere, Pose(position, Quaternion::Identity()), layerMask, triggers, any, colliders);
}

void OverlapBoxInto(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                    EQueryTriggerInteraction triggers, bool any, std::vector<Collider*>& colliders) {
  // Negative half extents count by their size, and a flat side gets a minimal thickness instead of
  // none.
  const btVector3 half(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
                       std::max(std::fabs(halfExtents.z), 1e-4f));
  btBoxShape box(half);
  // The margin is part of the box's outer size and must stay small against its thinnest side. Half
  // extents (1, 0.1, 1) give 0.2 * 0.1 = 0.02, while (1, 1, 1) stays at the cap of 0.04.
  box.setMargin(std::min(btScalar(0.04), btScalar(0.2) * half[half.minAxis()]));
  RunOverlap(box, Pose(center, orientation.Normalized()), layerMask, triggers, any, colliders);
}

void OverlapCapsuleInto(Vector3 p0, Vector3 p1, float radius, int layerMask, EQueryTriggerInteraction triggers,
                        bool any, std::vector<Collider*>& colliders) {
  Vector3 middle;
  Quaternion rotation;
  float length = 0.0f;
  CapsuleFrame(p0, p1, middle, rotation, length);
  const float r = std::max(radius, 1e-4f);
  // As in the capsule cast, coinciding points leave just the sphere of the caps.
  if (length <= 1e-6f) {
    const btSphereShape sphere(r);
    RunOverlap(sphere, Pose(middle, rotation), layerMask, triggers, any, colliders);
  } else {
    const btCapsuleShape capsule(r, length);
    RunOverlap(capsule, Pose(middle, rotation), layerMask, triggers, any, colliders);
  }
}

}  // namespace

// ---- settings ---------------------------------------------------------------------------------

Vector3 Physics::GetGravity() { return S().gravity; }

// The value is stored first and then passed to the physics world if there is one. Without one,
// only the setting changes.
void Physics::SetGravity(Vector3 gravity) {
  S().gravity = gravity;
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->SetGravity(gravity);
}

bool Physics::GetQueriesHitTriggers() { return S().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { S().queriesHitTriggers = hit; }
bool Physics::GetAutoSyncTransforms() { return S().autoSync; }
// Nothing is synchronised here; Prepare reads the flag at the next query. While it is off, moved
// objects are found at their old place until SyncTransforms is called or the world is updated by
// other means.
void Physics::SetAutoSyncTransforms(bool autoSync) { S().autoSync = autoSync; }

// Works whatever the auto sync setting is, and does nothing when there is no physics world.
void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}

void Physics::ResetSettings() { S() = Settings{}; }

// ---- rays -------------------------------------------------------------------------------------

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                           Trigger triggers) {
  std::vector<RaycastHit>& hits = Hits();
  RunRay(origin, direction, maxDistance, layerMask, triggers, false, hits);
  return First(hits);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, Trigger triggers) {
  // The ray's direction needs no preparation here, as Usable normalises it further down.
  return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            Trigger triggers) {
  // A fresh vector, since it is handed to the caller; this form therefore allocates when it finds
  // something.
  std::vector<RaycastHit> hits;
  RunRay(origin, direction, maxDistance, layerMask, triggers, true, hits);
  return hits;
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                             int layerMask, Trigger triggers) {
  std::vector<RaycastHit>& hits = Hits();
  // Asks for all hits even if the span holds just one, because the nearest ones are known only
  // after the full list has been sorted.
  RunRay(origin, direction, maxDistance, layerMask, triggers, true, hits);
  return CopyInto(hits, results);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                             Trigger triggers) {
  return RaycastNonAlloc(ray.origin, ray.direction, results, maxDistance, layerMask, triggers);
}

// ---- shape casts ------------------------------------------------------------------------------

std::optional<RaycastHit> Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                              int layerMask, Trigger triggers) {
  std::vector<RaycastHit>& hits = Hits();
  RunSphereCast(origin, radius, direction, maxDistance, layerMask, triggers, false, hits);
  return First(hits);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               int layerMask, Trigger triggers) {
  std::vector<RaycastHit> hits;
  RunSphereCast(origin, radius, direction, maxDistance, layerMask, triggers, true, hits);
  return hits;
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                float maxDistance, int layerMask, Trigger triggers) {
  std::vector<RaycastHit>& hits = Hits();
  RunSphereCast(origin, radius, direction, maxDistance, layerMask, triggers, true, hits);
  return CopyInto(hits, results);
}

std::optional<RaycastHit> Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                               float maxDistance, int layerMask, Trigger triggers) {
  std::vector<RaycastHit>& hits = Hits();
  RunCapsuleCast(point1, point2, radius, direction, maxDistance, layerMask, triggers, false, hits);
  return First(hits);
}

std::vector<RaycastHit> Physics::CapsuleCastAll(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                                float maxDistance, int layerMask, Trigger triggers) {
  std::vector<RaycastHit> hits;
  RunCapsuleCast(point1, point2, radius, direction, maxDistance, layerMask, triggers, true, hits);
  return hits;
}

int Physics::CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                 std::span<RaycastHit> results, float maxDistance, int layerMask, Trigger triggers) {
  std::vector<RaycastHit>& hits = Hits();
  RunCapsuleCast(point1, point2, radius, direction, maxDistance, layerMask, triggers, true, hits);
  return CopyInto(hits, results);
}

// ---- overlaps ---------------------------------------------------------------------------------

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask, Trigger triggers) {
  std::vector<Collider*> out;
  OverlapSphereInto(position, radius, layerMask, triggers, false, out);
  return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, int layerMask,
                                   Trigger triggers) {
  std::vector<Collider*>& found = Colliders();
  OverlapSphereInto(position, radius, layerMask, triggers, false, found);
  return CopyInto(found, results);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                           Trigger triggers) {
  std::vector<Collider*> out;
  OverlapBoxInto(center, halfExtents, orientation, layerMask, triggers, false, out);
  return out;
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation, int layerMask, Trigger triggers) {
  std::vector<Collider*>& found = Colliders();
  OverlapBoxInto(center, halfExtents, orientation, layerMask, triggers, false, found);
  return CopyInto(found, results);
}

std::vector<Collider*> Physics::OverlapCapsule(Vector3 point0, Vector3 point1, float radius, int layerMask,
                                               Trigger triggers) {
  std::vector<Collider*> out;
  OverlapCapsuleInto(point0, point1, radius, layerMask, triggers, false, out);
  return out;
}

int Physics::OverlapCapsuleNonAlloc(Vector3 point0, Vector3 point1, float radius, std::span<Collider*> results,
                                    int layerMask, Trigger triggers) {
  std::vector<Collider*>& found = Colliders();
  OverlapCapsuleInto(point0, point1, radius, layerMask, triggers, false, found);
  return CopyInto(found, results);
}

// Stops at the first match, so `found` holds one collider at most and only its being empty or not
// matters.
bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, Trigger triggers) {
  std::vector<Collider*>& found = Colliders();
  OverlapSphereInto(position, radius, layerMask, triggers, true, found);
  return !found.empty();
}

bool Physics::CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask, Trigger triggers) {
  std::vector<Collider*>& found = Colliders();
  OverlapBoxInto(center, halfExtents, orientation, layerMask, triggers, true, found);
  return !found.empty();
}

bool Physics::CheckCapsule(Vector3 point0, Vector3 point1, float radius, int layerMask, Trigger triggers) {
  std::vector<Collider*>& found = Colliders();
  OverlapCapsuleInto(point0, point1, radius, layerMask, triggers, true, found);
  return !found.empty();
}

}  // namespace engine
