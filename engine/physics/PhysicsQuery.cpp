/*
 * Runs rays, sweeps and overlaps against the Bullet world and turns the results into RaycastHit or
 * Collider entries appended to the caller's vector. Each query first narrows the objects down
 * through the broadphase, filters them by layer and trigger, then tests the shapes and filters
 * again per collider, because one body may hold several. Rays try the engine's own primitive tests
 * and fall back to Bullet; sweeps and overlaps use Bullet's tests. Entries already in the vector
 * are left alone: `first` marks where the current query's results begin. Directions must be unit
 * length, since distances are measured along them.
 */
#include "engine/physics/PhysicsQuery.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveRaycast.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using bullet::FromBt;
using bullet::Pose;
using bullet::ToBt;

namespace {

// The largest gap, in world units, that still counts as touching in an overlap.
constexpr float OVERLAP_TOLERANCE = 1e-4f;

// A cheap check on the whole object before any shape is tested. The user index tells what the user
// pointer means, so the pointer may be cast only after the switch has chosen the kind.
bool AcceptsObject(const PhysicsQuery::Filter& filter, const btCollisionObject* object) {
  switch (object->getUserIndex()) {
    case PhysicsWorld::KIND_COLLIDER:
      return filter.Accepts(*static_cast<const Collider*>(object->getUserPointer()));
    case PhysicsWorld::KIND_BODY:
      // A body passes when one of its parts may; each part is filtered again on its own.
      for (int i = 0;; ++i) {
        // The loop has no bound of its own: it ends at the first index for which Resolve gives
        // null, so a body's parts must be numbered from 0 without gaps.
        const Collider* c = PhysicsWorld::Resolve(object, i);
        if (!c) return false;
        if (filter.Accepts(*c)) return true;
      }
    default:
      return false;
  }
}

// The collider a query result names: the object's own, or the compound child in the shape info.
Collider* ResultCollider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info, int& triangle) {
  // For a compound, Bullet reports the child by setting the shape part to -1 and putting the child
  // index where a triangle index would be. A hit on the third child thus arrives as -1 and 2, and
  // resolves to part 2. That number must not leak out as a triangle, so `triangle` stays -1 for
  // bodies.
  triangle = -1;
  if (object->getUserIndex() == PhysicsWorld::KIND_BODY) {
    return PhysicsWorld::Resolve(object, info && info->m_shapePart == -1 ? info->m_triangleIndex : -1);
  }
  if (info) triangle = info->m_triangleIndex;  // only triangle meshes report shape info of their own
  return PhysicsWorld::Resolve(object, -1);
}

RaycastHit MakeHit(Collider& c, Vector3 point, Vector3 normal, float distance, int triangle) {
  RaycastHit hit;
  hit.point = point;
  hit.normal = normal;
  hit.distance = distance;
  hit.collider = &c;
  hit.transform = &c.GetTransform();
  hit.rigidbody = PhysicsWorld::BodyOf(c);
  hit.triangleIndex = triangle;
  return hit;
}

// Adds a hit, or keeps the nearer of two hits of one collider.
void Keep(std::vector<RaycastHit>& hits, std::size_t first, const RaycastHit& hit, const Collider* c) {
  // The search starts at `first`, so a collider already listed by an earlier query is not touched.
  // Hits at 5 and then 3 on one collider leave a single entry at 3; on a tie the older entry
  // stays.
  for (std::size_t i = first; i < hits.size(); ++i)
    if (hits[i].collider.Get() == c) {
      if (hit.distance < hits[i].distance) hits[i] = hit;
      return;
    }
  hits.push_back(hit);
}

// How far along the ray it stays inside the world's bounds (grown by `reach`); negative when it
// never enters them.
float ReachInsideWorld(PhysicsWorld& world, Vector3 origin, Vector3 direction, float maxDistance, float reach) {
  // Clips the ray against the bounds one axis at a time, keeping the stretch t0 to t1 that is
  // inside on all axes so far. This also makes an infinite maxDistance finite. With y bounds of
  // -11 to 11 after growing, a ray from y = 20 straight down enters at 9 and leaves at 31, so 31
  // is returned: the distance to the exit, not the entry.
  btVector3 lo, hi;
  world.Broadphase().getBroadphaseAabb(lo, hi);
  // The extra unit leaves slack, so that a ray grazing the outermost box is not lost to rounding.
  const btVector3 grow(reach + 1.0f, reach + 1.0f, reach + 1.0f);
  lo -= grow;
  hi += grow;
  float t0 = 0.0f;
  float t1 = maxDistance;
  for (int a = 0; a < 3; ++a) {
    const float o = origin[a];
    const float d = direction[a];
    // A ray parallel to this pair of planes never crosses them, and the division below would blow
    // up. It is either between them all the way or outside all the way.
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[a] || o > hi[a]) return -1.0f;
      continue;
    }
    float near = (lo[a] - o) / d;
    float far = (hi[a] - o) / d;
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    // Also catches bounds that lie behind the origin: their far value is negative, while t0 starts
    // at 0.
    if (t0 > t1) return -1.0f;
  }
  return t1;
}

// Gathers ray hits, from our exact primitive tests and from Bullet's own (triangle meshes).
struct RayCollector final : btCollisionWorld::RayResultCallback {
  // Holds the filter and the hit list by reference, so both must outlive the collector. `first` is
  // taken from the list's size here, before this query has added anything.
  RayCollector(const PhysicsQuery::Filter& f, bool a, std::vector<RaycastHit>& h, Vector3 o, Vector3 d, float l)
      : filter(f), all(a), hits(h), first(h.size()), origin(o), direction(d), length(l) {
    // Bullet's default ray test against convex shapes is off by millimetres; the GJK cast is exact.
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  // How far a new hit may lie to count.
  float Limit() const { return all ? length : m_closestHitFraction * length; }

  void Report(Collider& c, float distance, Vector3 normal, int triangle) {
    const RaycastHit hit = MakeHit(c, origin + direction * distance, normal, distance, triangle);
    if (all) {
      Keep(hits, first, hit, &c);
      return;
    }
    // The nearest-hit form uses a single slot. It can be overwritten without comparing, because
    // tests are given the current limit and report only what lies within it.
    if (hits.size() > first)
      hits[first] = hit;
    else
      hits.push_back(hit);
    // Shortens the ray for the tests that follow: with length 50, a hit at 10 sets the fraction to
    // 0.2 and Limit() to 10. In the `all` form this line is not reached, so the fraction stays at
    // 1 and farther hits keep coming.
    m_closestHitFraction = length > 0.0f ? distance / length : 0.0f;
  }

  // Bullet takes the returned fraction as its new limit. A refused collider returns the old value,
  // so it does not hide what lies behind it. In the `all` form a mesh can report several
  // triangles, of which Keep retains the nearest.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int triangle = -1;
    Collider* c = ResultCollider(r.m_collisionObject, r.m_localShapeInfo, triangle);
    if (!c || !filter.Accepts(*c)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A zero normal is left as it is, as normalising it would divide by zero.
    if (n.length2() > btScalar(0)) n.normalize();
    Report(*c, r.m_hitFraction * length, FromBt(n), triangle);
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;
  }

  const PhysicsQuery::Filter& filter;
  bool all;
  std::vector<RaycastHit>& hits;
  std::size_t first;
  Vector3 origin;
  Vector3 direction;
  float length;
};

// Walks the broadphase along the ray and tests each candidate: boxes, spheres and capsules (also
// the parts of a body) exactly, anything else through Bullet.
struct RayPass final : btBroadphaseRayCallback {
  // The broadphase reads the inverse direction, signs and maximum from the base class, so they
  // must be set before rayTest. A zero component gets a huge inverse instead of a division by
  // zero. For direction (0, -1, 0) the y inverse is -1 and its sign 1, which picks the box's upper
  // face as the near one. As the direction is unit length, the maximum is a plain distance.
  RayPass(RayCollector& c, const btVector3& f, const btVector3& t, const btVector3& d)
      : collector(c), from(f), to(t), direction(d) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = d[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
    }
    m_lambda_max = collector.length;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can be nearer than a hit at distance 0.
    if (!collector.all && collector.m_closestHitFraction <= btScalar(0)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!AcceptsObject(collector.filter, object)) return true;
    if (!collector.all) {
      // Nothing in this box can beat the nearest hit so far when the box starts beyond it.
      const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
      btScalar enter = 0;
      // With a nearest hit at 10, a box entered at 12 is skipped without testing its shape.
      if (!btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, enter, 0, collector.Limit())) return true;
    }
    const btCollisionShape* shape = object->getCollisionShape();
    if (object->getUserIndex() == PhysicsWorld::KIND_BODY && shape->isCompound()) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      // Each part is tested in its own world pose, the body's transform times the child's. The
      // index goes along so that Test can find the collider the part belongs to.
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        Test(object, *compound->getChildShape(i), object->getWorldTransform() * compound->getChildTransform(i), i);
    } else {
      Test(object, *shape, object->getWorldTransform(), -1);
    }
    return true;
  }

  void Test(const btCollisionObject* object, const btCollisionShape& shape, const btTransform& pose, int child) {
    Collider* c = PhysicsWorld::Resolve(object, child);
    if (!c || !collector.filter.Accepts(*c)) return;
    float distance = 0.0f;
    btVector3 normal;
    // The current limit is passed in, so in the nearest-hit form each hit narrows the following
    // tests. Unsupported is not a miss: a shape standing alone is then handed to Bullet, which
    // reports back through the collector's addSingleResult.
    switch (PrimitiveRaycast::Cast(shape, pose, from, direction, collector.Limit(), distance, normal)) {
      case PrimitiveRaycast::EResult::Hit:
        collector.Report(*c, distance, FromBt(normal), -1);
        break;
      case PrimitiveRaycast::EResult::Miss:
        break;
      case PrimitiveRaycast::EResult::Unsupported:
        if (child < 0)
          btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                          btTransform(btQuaternion::getIdentity(), to),
                                          const_cast<btCollisionObject*>(object), &shape, pose, collector);
        break;
    }
  }

  RayCollector& collector;
  btVector3 from;
  btVector3 to;
  btVector3 direction;
};

// Gathers the hits of a swept shape. Unlike RayCollector it is given `first`, because the `all`
// form has already added the colliders overlapped at the start, and Keep must see those entries to
// avoid listing them twice.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
  SweepCollector(const PhysicsQuery::Filter& f, bool a, std::vector<RaycastHit>& h, std::size_t from, Vector3 o,
                 Vector3 d, float l)
      : filter(f), all(a), hits(h), first(from), origin(o), direction(d), length(l) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return AcceptsObject(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int triangle = -1;
    Collider* c = ResultCollider(r.m_hitCollisionObject, r.m_localShapeInfo, triangle);
    if (!c || !filter.Accepts(*c)) return m_closestHitFraction;
    // A fraction of 0 means the shape touches the collider before moving. Bullet's contact data is
    // of little use there, so such a hit gets the start point, distance 0 and a normal against the
    // direction.
    const bool overlapping = r.m_hitFraction <= btScalar(0);
    if (overlapping && !all) return m_closestHitFraction;  // the nearest-hit forms skip what the shape starts in
    RaycastHit hit;
    if (overlapping) {
      hit = MakeHit(*c, origin, -direction, 0.0f, triangle);
    } else {
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      if (n.length2() > btScalar(0)) n.normalize();
      // Despite its name, m_hitPointLocal is in world space for sweeps and needs no transform; the
      // normal may need one, as handled above.
      hit = MakeHit(*c, FromBt(r.m_hitPointLocal), FromBt(n), r.m_hitFraction * length, triangle);
    }
    if (all) {
      Keep(hits, first, hit, c);
      // The unchanged fraction keeps the sweep at full length, so that colliders behind this one
      // are reported too.
      return m_closestHitFraction;
    }
    if (hits.size() > first)
      hits[first] = hit;
    else
      hits.push_back(hit);
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }

  const PhysicsQuery::Filter& filter;
  bool all;
  std::vector<RaycastHit>& hits;
  std::size_t first;
  Vector3 origin;
  Vector3 direction;
  float length;
};

// Collects the objects whose boxes meet the probe's box, unfiltered. They are tested only after
// the tree walk has ended.
struct Candidates final : btDbvt::ICollide {
  explicit Candidates(std::vector<const btCollisionObject*>& o) : out(o) {}
  void Process(const btDbvtNode* leaf) override {
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  std::vector<const btCollisionObject*>& out;
};

// Which parts of a candidate the probe touches (-1 for a candidate that is one shape).
struct Touch final : btCollisionWorld::ContactResultCallback {
  Touch(const btCollisionObject* c, std::vector<int>& t) : candidate(c), touched(t) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports contact points for shapes that are close but still apart, so the gap is
    // checked here.
    if (cp.getDistance() > OVERLAP_TOLERANCE) return 0;
    // The wrapper of the candidate's side carries the child index, whichever side it is on.
    const btCollisionObjectWrapper* w = w0->getCollisionObject() == candidate ? w0 : w1;
    // One part can produce several contact points but is listed once.
    if (std::find(touched.begin(), touched.end(), w->m_index) == touched.end()) touched.push_back(w->m_index);
    return 0;
  }
  const btCollisionObject* candidate;
  std::vector<int>& touched;
};

// Sorts only the current query's entries. Hits at equal distance come in no particular order.
void SortByDistance(std::vector<RaycastHit>& hits, std::size_t first) {
  std::sort(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

}  // namespace

// The mask is shifted as unsigned, so -1 works as 32 set bits. With ~(1 << 2), layer 2 finds a 0
// bit and is refused, while layer 3 finds a 1. The layer must be from 0 to 31 for the shift to be
// defined.
bool PhysicsQuery::Filter::Accepts(const Collider& c) const {
  const int layer = c.GetLayer();
  if (((static_cast<unsigned>(layerMask) >> static_cast<unsigned>(layer)) & 1u) == 0) return false;
  return triggers || !c.IsTrigger();
}

int PhysicsQuery::Ray(PhysicsWorld& world, Vector3 origin, Vector3 direction, float maxDistance, const Filter& filter,
                      bool all, std::vector<RaycastHit>& hits) {
  const std::size_t first = hits.size();
  const float length = ReachInsideWorld(world, origin, direction, maxDistance, 0.0f);
  // Stops on a ray that misses the bounds, and also on a maxDistance of 0, which RayCollector
  // could not turn into fractions.
  if (!(length > 0.0f)) return 0;
  RayCollector collector(filter, all, hits, origin, direction, length);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + direction * length);
  RayPass pass(collector, from, to, ToBt(direction));
  world.Broadphase().rayTest(from, to, pass);
  if (all) SortByDistance(hits, first);
  return static_cast<int>(hits.size() - first);
}

int PhysicsQuery::Sweep(PhysicsWorld& world, const btConvexShape& shape, Vector3 start, Quaternion rotation,
                        Vector3 direction, float maxDistance, float reach, const Filter& filter, bool all,
                        std::vector<RaycastHit>& hits) {
  const std::size_t first = hits.size();
  float length = ReachInsideWorld(world, start, direction, maxDistance, reach);
  // Only a negative length ends the query here; 0 goes on, unlike for rays, so that the `all` form
  // can still find what the shape starts in.
  if (length < 0.0f) return 0;
  // A sweep needs some length; a zero one still finds what the shape starts in.
  length = std::max(length, 1e-4f);
  if (all) {
    // Bullet's casts do not reliably report what the shape starts deep inside: look first.
    static std::vector<Collider*> inside;
    inside.clear();
    Overlap(world, shape, Pose(start, rotation), filter, false, inside);
    // These entries have distance 0, so a later sweep hit on the same collider cannot replace them
    // in Keep.
    for (Collider* c : inside) hits.push_back(MakeHit(*c, start, -direction, 0.0f, -1));
  }
  SweepCollector collector(filter, all, hits, first, start, direction, length);
  // Both poses share one rotation: the shape slides without turning.
  world.World().convexSweepTest(&shape, Pose(start, rotation), Pose(start + direction * length, rotation), collector);
  if (all) SortByDistance(hits, first);
  return static_cast<int>(hits.size() - first);
}

int PhysicsQuery::Overlap(PhysicsWorld& world, const btCollisionShape& shape, const btTransform& pose,
                          const Filter& filter, bool any, std::vector<Collider*>& colliders) {
  // Reused between calls to save allocations, so Overlap must not be entered again while its loop
  // is running.
  static std::vector<const btCollisionObject*> candidates;
  static btNodeStack stack;
  static std::vector<int> touched;
  const std::size_t first = colliders.size();
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  candidates.clear();
  Candidates collect(candidates);
  const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
  btDbvtBroadphase& broadphase = world.Broadphase();
  // The broadphase keeps two trees, one for moving and one for resting objects, and both have to
  // be searched.
  for (btDbvt& set : broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, volume, stack, collect);

  // A temporary object that is never added to the world; it only lends the shape a pose for the
  // pair test and does not own the shape.
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  probe.setWorldTransform(pose);
  for (const btCollisionObject* candidate : candidates) {
    if (!AcceptsObject(filter, candidate)) continue;
    touched.clear();
    Touch touch(candidate, touched);
    world.World().contactPairTest(&probe, const_cast<btCollisionObject*>(candidate), touch);
    for (int child : touched) {
      // The recorded index names a part only when the candidate is a body; otherwise the object
      // has one collider, which -1 asks for.
      Collider* c = PhysicsWorld::Resolve(candidate, candidate->getUserIndex() == PhysicsWorld::KIND_BODY ? child : -1);
      if (!c || !filter.Accepts(*c)) continue;
      if (std::find(colliders.begin() + static_cast<std::ptrdiff_t>(first), colliders.end(), c) == colliders.end())
        colliders.push_back(c);
      // Reached only after an accepted collider has been added, so the caller finds it in the list
      // as well.
      if (any) return 1;
    }
  }
  return static_cast<int>(colliders.size() - first);
}

}  // namespace engine
