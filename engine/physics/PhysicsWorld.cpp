/*
 * Keeps a Bullet dynamics world in step with the scene's colliders, rigidbodies and joints.
 * Registering mostly records an object and sets dirty flags; ResolveStructure later places the
 * colliders, rebuilds flagged bodies and then builds dirty joints. A step syncs the scene into
 * Bullet, simulates, writes the poses of active dynamic bodies back to their transforms, and runs
 * joint and contact callbacks last. Transform change versions show what has moved, so a pose
 * written by the simulation is not read back as a move. Bullet holds raw pointers to the
 * components' shapes and bodies, so these must leave its world before they are destroyed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/EngineSystems.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using bullet::FromBt;
using bullet::Pose;
using bullet::ToBt;

namespace {

// Broadphase groups. Static things meet only what moves; kinematic bodies do not meet static
// scenery or each other (nothing would come of it), but do meet triggers.
constexpr int GROUP_STATIC = 1 << 0;
constexpr int GROUP_STATIC_TRIGGER = 1 << 1;
constexpr int GROUP_KINEMATIC = 1 << 2;
constexpr int GROUP_DYNAMIC = 1 << 3;
constexpr int GROUP_MOVING_TRIGGER = 1 << 4;
constexpr int GROUP_ALL = GROUP_STATIC | GROUP_STATIC_TRIGGER | GROUP_KINEMATIC | GROUP_DYNAMIC | GROUP_MOVING_TRIGGER;

// Bullet pairs two objects when the group of each is in the mask of the other, so the masks must
// agree both ways: dropping GROUP_KINEMATIC from the static trigger's mask would end that pair
// even though the kinematic mask still names static triggers.
int MaskOf(int group) {
  switch (group) {
    case GROUP_STATIC:
      return GROUP_DYNAMIC | GROUP_MOVING_TRIGGER;
    case GROUP_STATIC_TRIGGER:
      return GROUP_KINEMATIC | GROUP_DYNAMIC | GROUP_MOVING_TRIGGER;
    case GROUP_KINEMATIC:
      return GROUP_STATIC_TRIGGER | GROUP_DYNAMIC | GROUP_MOVING_TRIGGER;
    default:
      return GROUP_ALL;
  }
}

// The group of a collider with a collision object of its own.
int StandaloneGroup(const Collider& c, const Rigidbody* body) {
  // With no body above it the collider stays put by itself. A trigger below a body counts as
  // moving whether that body is dynamic or kinematic.
  if (!body) return c.IsTrigger() ? GROUP_STATIC_TRIGGER : GROUP_STATIC;
  if (c.IsTrigger()) return GROUP_MOVING_TRIGGER;
  return GROUP_KINEMATIC;  // a mesh of a kinematic body
}

constexpr float SLEEP_LINEAR = 0.1f;   // m/s
constexpr float SLEEP_ANGULAR = 0.1f;  // rad/s
// Bullet takes a mass of zero to mean immovable, so ApplyBodySettings raises a dynamic body's mass
// to at least this.
constexpr float MIN_MASS = 1e-7f;

// The tolerance is relative for large scales and absolute below 1: at scale 100 a difference of
// 0.01 still counts as the same, at scale 0.5 one of 0.0001. This keeps rounding in the lossy
// scale from causing shapes to be made anew.
bool SameScale(Vector3 a, Vector3 b) {
  auto near = [](float x, float y) {
    return std::fabs(x - y) <= 1e-4f * std::max(1.0f, std::max(std::fabs(x), std::fabs(y)));
  };
  return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
}

// Identifies the chain of parents, to notice re-parenting.
std::uintptr_t Ancestry(const Collider& c) {
  // The hash starts at the parent, so a root object gives 0, and it depends on the order of the
  // chain as well as on its members.
  std::uintptr_t h = 0;
  for (const SceneObject* o = c.GetSceneObject().GetParent(); o; o = o->GetParent())
    h = h * 1000003u ^ reinterpret_cast<std::uintptr_t>(o);
  return h;
}

// A Bullet transform carries no scale. The centre goes through the object's whole transform here,
// while the size of the shape comes from the scale handed to CreateShape.
btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.GetTransform();
  return Pose(t.TransformPoint(c.GetCenter()), t.GetRotation());
}

btTransform BodyPose(const Rigidbody& b) {
  const Transform& t = b.GetTransform();
  return Pose(t.GetPosition(), t.GetRotation());
}

// Bullet multiplies velocity by (1 - damping)^dt, so 1 - exp(-drag) makes it decay by exp(-drag *
// dt) whatever the step length. A drag of 1 gives a damping of about 0.632, and a step of 0.02 s
// then keeps about 98% of the velocity. The negated test also turns a NaN drag into 0.
float Damping(float drag) {
  if (!(drag > 0.0f)) return 0.0f;
  return std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f);
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
  // The squared limit of 1e-10 is a distance of 1e-5 units.
  if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-10)) return false;
  const btQuaternion qa = a.getRotation();
  const btQuaternion qb = b.getRotation();
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  return std::fabs(qa.dot(qb)) > btScalar(1.0 - 1e-7);
}

constexpr int MANIFOLD_POOL = 1024;
constexpr int ALGORITHM_POOL = 1024;

}  // namespace

PhysicsWorld& PhysicsWorld::Get() { return engine::World::Current().Get<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Find() { return engine::World::Current().Find<PhysicsWorld>(); }

// The world's Physics system steps its physics world once per fixed step, once it has one.
static const bool PROVIDED = EngineSystems::Provide(ESystem::Physics, [](World& world) {
  if (PhysicsWorld* physics = world.Find<PhysicsWorld>()) physics->Step(Time::FixedDeltaTime());
});

// The Bullet parts are built in order of dependence: the dispatcher needs the configuration, and
// the world needs all four. The world does not own them, so they have to outlive it.
PhysicsWorld::PhysicsWorld() {
  // Bullet's default pools hold 4096 contact manifolds and as many pair algorithms (about 4 MB for
  // every world). The game's busiest scenes overlap a few hundred pairs; past the pools Bullet
  // allocates from the heap, so smaller pools change nothing but the memory held.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = MANIFOLD_POOL;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = ALGORITHM_POOL;
  _configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
  _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
  _broadphase = std::make_unique<btDbvtBroadphase>();
  _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                     _configuration.get());
  // Only moving objects get their boxes refreshed each step; we refresh the others when they move.
  _world->setForceUpdateAllAabbs(false);
  _world->setGravity(ToBt(Physics::GetGravity()));
  // Bullet bodies need a shape at all times; this small sphere stands in while a body has no parts
  // or is between rebuilds.
  _placeholder = std::make_unique<btSphereShape>(btScalar(0.05));
}

// Each loop walks a copy, because Unregister reorders and shortens the list itself. Joints go
// first, as their constraints refer to bodies, and colliders go before bodies so that Detach still
// finds the compound they sit in.
PhysicsWorld::~PhysicsWorld() {
  // Whatever is still registered leaves the world before the world goes.
  for (Joint* j : std::vector<Joint*>(_joints)) Unregister(*j);
  for (Collider* c : std::vector<Collider*>(_colliders)) Unregister(*c);
  for (Rigidbody* b : std::vector<Rigidbody*>(_bodies)) Unregister(*b);
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
  // Nothing reaches Bullet yet: the shape and the placement are made by the next ResolveStructure,
  // so several changes in a row cost one pass.
  if (c._registered) return;
  c._registered = true;
  c._registryIndex = static_cast<int>(_colliders.size());
  _colliders.push_back(&c);
  c._needsResolve = true;
  _structureDirty = true;
}

// Removal takes constant time by moving the last entry into the freed slot: taking A out of A, B,
// C leaves C, B with C's index now 0. The index of the removed collider is cleared last, because
// it may itself be the last entry.
void PhysicsWorld::Unregister(Collider& c) {
  if (!c._registered) return;
  Detach(c);
  const auto i = static_cast<std::size_t>(c._registryIndex);
  Collider* last = _colliders.back();
  _colliders[i] = last;
  last->_registryIndex = c._registryIndex;
  _colliders.pop_back();
  c._registered = false;
  c._registryIndex = -1;
}

void PhysicsWorld::Register(Rigidbody& b) {
  // The Bullet body is created at once but joins the world later, in RebuildBody, when its parts
  // are known.
  if (b._registered) return;
  b._registered = true;
  b._registryIndex = static_cast<int>(_bodies.size());
  _bodies.push_back(&b);
  // No dynamic tree: bodies have few parts, and queries through a tree would allocate.
  b._compound = std::make_unique<btCompoundShape>(false);
  // The mass of 1 holds until ApplyBodySettings sets the real one. There is no motion state, since
  // SyncBody and WriteBack carry poses across by hand.
  btRigidBody::btRigidBodyConstructionInfo info(btScalar(1), nullptr, _placeholder.get());
  b._body = std::make_unique<btRigidBody>(info);
  // The user pointer and kind let Resolve get from a Bullet object back to the component.
  b._body->setUserPointer(&b);
  b._body->setUserIndex(KIND_BODY);
  b._body->setWorldTransform(BodyPose(b));
  b._body->setInterpolationWorldTransform(b._body->getWorldTransform());
  // Velocities stored before the body was registered take effect here.
  b._body->setLinearVelocity(ToBt(b._pendingVelocity));
  b._body->setAngularVelocity(ToBt(b._pendingAngularVelocity));
  b._syncedVersion = b.GetTransform().ChangeVersion();
  b._rebuild = true;
  _structureDirty = true;
  _resolveAll = true;  // colliders below it now belong to it
}

void PhysicsWorld::Unregister(Rigidbody& b) {
  if (!b._registered) return;
  // Constraints refer to the Bullet body, so they are dropped while it still exists.
  DropJoints(b);
  // Detach edits the list of children, so the loop needs a copy. The loop over _colliders below
  // does not, because Detach leaves that list alone.
  for (Collider* c : std::vector<Collider*>(b._children)) {
    Detach(*c);
    c->_needsResolve = true;
  }
  // Standalone parts (triggers, meshes) of this body become static.
  for (Collider* c : _colliders)
    if (c->_body == &b) {
      Detach(*c);
      c->_needsResolve = true;
    }
  // The world holds a raw pointer to the body, which therefore has to leave it before the reset
  // below.
  RemoveBody(b);
  // A body that comes back starts at rest.
  b._pendingVelocity = Vector3();
  b._pendingAngularVelocity = Vector3();
  b._body.reset();
  b._compound.reset();
  b._children.clear();
  const auto i = static_cast<std::size_t>(b._registryIndex);
  Rigidbody* last = _bodies.back();
  _bodies[i] = last;
  last->_registryIndex = b._registryIndex;
  _bodies.pop_back();
  b._registered = false;
  b._registryIndex = -1;
  _structureDirty = true;
  // Colliders that belonged here may now fall to a body further up, so each one looks for its
  // owner again. ResolveCollider skips this body because _registered is already false.
  _resolveAll = true;
}

// A joint that already has a slot keeps it and is marked dirty once more, so calling this again
// asks for a rebuild and adds no duplicate.
void PhysicsWorld::Register(Joint& j) {
  if (j._registryIndex < 0) {
    j._registryIndex = static_cast<int>(_joints.size());
    _joints.push_back(&j);
  }
  j.MarkDirty();
}

void PhysicsWorld::Unregister(Joint& j) {
  // This runs before the slot check, so a joint without a slot still gives up its constraint.
  j.DropConstraint(*_world);
  j._registered = false;
  if (j._registryIndex < 0) return;
  const auto i = static_cast<std::size_t>(j._registryIndex);
  Joint* last = _joints.back();
  _joints[i] = last;
  last->_registryIndex = j._registryIndex;
  _joints.pop_back();
  j._registryIndex = -1;
}

// The joints stay in the list and are marked dirty, so the next ResolveStructure calls Build on
// them again with whatever bodies exist by then.
void PhysicsWorld::DropJoints(Rigidbody& b) {
  for (Joint* j : _joints)
    if (j->Uses(b)) {
      j->DropConstraint(*_world);
      j->MarkDirty();
    }
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  // The flag is set even for an unregistered collider, so that a shape kept from earlier is made
  // anew once the collider registers again.
  c._shapeDirty = true;
  if (!c._registered) return;
  c._needsResolve = true;
  _structureDirty = true;
}

// Changing a body can change the placement of its colliders: a triangle mesh left out under a
// dynamic body becomes a standalone object once the body is kinematic. That is why all colliders
// are resolved and not just the body rebuilt.
void PhysicsWorld::BodyChanged(Rigidbody& b) {
  if (!b._registered) return;
  b._rebuild = true;
  _structureDirty = true;
  _resolveAll = true;
}

// ---- placement ------------------------------------------------------------------------------

bool PhysicsWorld::IsSinglePartAtOrigin(const Rigidbody& b) {
  // The size test comes first because an empty compound has no child 0 to read.
  return b._children.size() == 1 && NearlyEqual(b._compound->getChildTransform(0), btTransform::getIdentity());
}

// The order of the passes matters. Colliders come first, since attaching and detaching them
// changes compounds and flags bodies for a rebuild; bodies follow, with their final parts; joints
// come last, when the bodies they connect are set up.
void PhysicsWorld::ResolveStructure() {
  if (!_structureDirty) return;
  _structureDirty = false;
  const bool all = _resolveAll;
  _resolveAll = false;
  for (std::size_t i = 0; i < _colliders.size(); ++i) {
    Collider& c = *_colliders[i];
    if (all || c._needsResolve) ResolveCollider(c);
  }
  for (Rigidbody* b : _bodies)
    if (b->_rebuild) RebuildBody(*b);
  for (Joint* j : _joints)
    if (j->IsDirty()) j->Build(*_world);
  // Detaching parts above flags their bodies, which the pass has just rebuilt.
  _structureDirty = false;
}

// Works out the owning body and the wanted placement, then returns early if the shape, placement,
// body and broadphase group still fit. Otherwise the collider is detached, given a new shape if
// the old one is stale, and attached again.
void PhysicsWorld::ResolveCollider(Collider& c) {
  c._needsResolve = false;
  // The nearest live body on the object or above it.
  Rigidbody* body = nullptr;
  for (const SceneObject* o = &c.GetSceneObject(); o && !body; o = o->GetParent())
    for (const auto& component : o->Components())
      if (auto* b = dynamic_cast<Rigidbody*>(component.get()); b && b->_registered) {
        body = b;
        break;
      }
  // Triggers and colliders without a body get an object of their own. Convex parts join the body's
  // compound. A concave mesh stands alone under a kinematic body and is left out under a dynamic
  // one, with a warning logged once per collider.
  Collider::EPlacement want = Collider::EPlacement::Child;
  if (!body || c.IsTrigger()) {
    want = Collider::EPlacement::Standalone;
  } else if (c.IsConcave()) {
    want = body->IsKinematic() ? Collider::EPlacement::Standalone : Collider::EPlacement::None;
    if (want == Collider::EPlacement::None && !c._refusedLogged) {
      c._refusedLogged = true;
      Log::Warning(
          "MeshCollider on \"{}\" belongs to the dynamic body of \"{}\": a triangle mesh cannot be "
          "simulated, it is left out of the world",
          c.GetSceneObject().GetName(), body->GetSceneObject().GetName());
    }
  }
  const Vector3 scale = c.GetTransform().GetLossyScale();
  const bool shapeStale = !c._shape || c._shapeDirty || !SameScale(scale, c._shapeScale);
  // Attach stores no body for a collider that is left out, so that case is compared with null.
  if (!shapeStale && c._placement == want && c._body == (want == Collider::EPlacement::None ? nullptr : body)) {
    // Placement and body can match while the group does not, as when a mesh of a kinematic body
    // becomes a trigger. The group is fixed when an object is added to the world, so the object
    // then has to be added anew.
    const bool sameGroup = want != Collider::EPlacement::Standalone ||
                           c._object->getBroadphaseHandle()->m_collisionFilterGroup == StandaloneGroup(c, body);
    if (sameGroup) {
      // The chain of parents may have changed without changing the owner. Storing the new one
      // stops SyncTransforms from flagging this collider again.
      c._ancestry = Ancestry(c);
      return;
    }
  }
  // The old object or compound still points at the current shape, so it must let go before that
  // shape is replaced.
  Detach(c);
  if (shapeStale) {
    c._shape = c.CreateShape(scale);
    c._shapeScale = scale;
    c._shapeDirty = false;
  }
  // If CreateShape gave nothing, the collider is left out whatever placement was wanted.
  Attach(c, body, static_cast<int>(c._shape ? want : Collider::EPlacement::None));
}

// Expects a detached collider: Detach clears the previous placement, and this sets the new one
// along with the version and ancestry that SyncTransforms compares against.
void PhysicsWorld::Attach(Collider& c, Rigidbody* body, int placement) {
  c._syncedVersion = c.GetTransform().ChangeVersion();
  c._ancestry = Ancestry(c);
  switch (static_cast<Collider::EPlacement>(placement)) {
    case Collider::EPlacement::None:
      c._placement = Collider::EPlacement::None;
      c._body = nullptr;
      return;
    case Collider::EPlacement::Standalone: {
      const int group = StandaloneGroup(c, body);
      // Zero mass makes the object static. For the moving groups the static flag is then swapped
      // for the kinematic one, which lets Bullet derive a velocity from pose changes.
      btRigidBody::btRigidBodyConstructionInfo info(btScalar(0), nullptr, c._shape.get());
      c._object = std::make_unique<btRigidBody>(info);
      btRigidBody& o = *c._object;
      int flags = o.getCollisionFlags();
      if (group != GROUP_STATIC && group != GROUP_STATIC_TRIGGER)
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
      // Contacts with a trigger are still detected, but the solver applies no push for them.
      if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      o.setCollisionFlags(flags);
      o.setWorldTransform(ColliderPose(c));
      o.setInterpolationWorldTransform(o.getWorldTransform());
      o.setUserPointer(&c);
      o.setUserIndex(KIND_COLLIDER);
      // Flags must be final by now, because Bullet sorts static from non-static objects as they
      // are added.
      _world->addRigidBody(&o, group, MaskOf(group));
      if (group == GROUP_STATIC || group == GROUP_STATIC_TRIGGER) o.setActivationState(ISLAND_SLEEPING);
      c._body = body;
      c._placement = Collider::EPlacement::Standalone;
      return;
    }
    case Collider::EPlacement::Child: {
      // The offset is the collider's pose seen from the body: with an unrotated body at (10, 0, 0)
      // and a collider at (10, 2, 0) it is (0, 2, 0).
      const btTransform local = BodyPose(*body).inverse() * ColliderPose(c);
      body->_compound->addChildShape(local, c._shape.get());
      // The index is taken before the push, so _children[i] and child i of the compound name the
      // same part. Resolve relies on this.
      c._childIndex = static_cast<int>(body->_children.size());
      body->_children.push_back(&c);
      body->_rebuild = true;
      c._body = body;
      c._placement = Collider::EPlacement::Child;
      return;
    }
  }
}

// Undoes Attach but keeps the shape, so the collider can be attached again without making a new
// one. Calling it on a collider that has no placement does no harm.
void PhysicsWorld::Detach(Collider& c) {
  switch (c._placement) {
    case Collider::EPlacement::None:
      break;
    case Collider::EPlacement::Standalone:
      // Waking comes before removal, because removing the object also discards the contact
      // manifolds that WakeTouching reads.
      WakeTouching(c._object.get());
      _world->removeRigidBody(c._object.get());
      c._object.reset();
      break;
    case Collider::EPlacement::Child: {
      Rigidbody& body = *c._body;
      const int i = c._childIndex;
      // The body never keeps a shape that is about to go; it is rebuilt before the next step or query.
      if (body._body->getCollisionShape() == c._shape.get()) body._body->setCollisionShape(_placeholder.get());
      body._compound->removeChildShapeByIndex(i);  // moves the last child into slot i
      // Repeats Bullet's swap in our own list: removing part 0 of A, B, C leaves C, B in both, and
      // C learns its new index.
      Collider* last = body._children.back();
      body._children[static_cast<std::size_t>(i)] = last;
      last->_childIndex = i;
      body._children.pop_back();
      body._rebuild = true;
      _structureDirty = true;
      break;
    }
  }
  c._placement = Collider::EPlacement::None;
  c._childIndex = -1;
  c._body = nullptr;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  if (!b._inWorld) return;
  WakeTouching(b._body.get());
  _world->removeRigidBody(b._body.get());
  b._inWorld = false;
}

// Leaving and rejoining the world gives the body a fresh broadphase entry with the right shape,
// group and mask.
void PhysicsWorld::RebuildBody(Rigidbody& b) {
  b._rebuild = false;
  RemoveBody(b);
  btRigidBody& body = *b._body;
  const bool empty = b._children.empty();
  // Removing a child by index does not shrink the compound's bounds, so they are computed afresh.
  b._compound->recalculateLocalAabb();
  // A body of one part sitting at its origin uses that part's shape itself: a compound of one costs
  // a good share of a step.
  if (empty)
    body.setCollisionShape(_placeholder.get());
  else if (IsSinglePartAtOrigin(b))
    body.setCollisionShape(b._children.front()->_shape.get());
  else
    body.setCollisionShape(b._compound.get());
  // Settings follow the choice of shape, as inertia depends on the parts, and precede adding,
  // because Bullet would otherwise give the body the world's gravity on entry.
  ApplyBodySettings(b);
  const int group = b.IsKinematic() ? GROUP_KINEMATIC : GROUP_DYNAMIC;
  // A body without parts gets an empty mask: it still moves and falls, but its placeholder sphere
  // meets nothing.
  _world->addRigidBody(&body, group, empty ? 0 : MaskOf(group));
  b._inWorld = true;
  body.activate(true);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& b) {
  if (!b._body) return;
  btRigidBody& body = *b._body;
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.IsKinematic()) {
    body.setMassProps(btScalar(0), btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    const float mass = std::max(b.GetMass(), MIN_MASS);
    btVector3 inertia(0, 0, 0);
    // Inertia comes from the same shape that RebuildBody gives the body: the lone part, the
    // compound or the placeholder.
    if (IsSinglePartAtOrigin(b)) {
      b._children[0]->_shape->calculateLocalInertia(mass, inertia);
    } else if (!b._children.empty()) {
      b._compound->calculateLocalInertia(mass, inertia);
    } else {
      _placeholder->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
  }
  body.setCollisionFlags(flags);  // after setMassProps, which marks massless bodies static
  body.updateInertiaTensor();
  body.setDamping(Damping(b.GetDrag()), Damping(b.GetAngularDrag()));
  body.setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
  const bool gravity = b.GetUseGravity() && !b.IsKinematic();
  // Gravity is set per body, so that one with gravity switched off can have zero. The flag keeps
  // Bullet from putting the world's value back.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(gravity ? _world->getGravity() : btVector3(0, 0, 0));
  const ERigidbodyConstraints k = b.GetConstraints();
  // A factor of 0 blocks motion along an axis and 1 leaves it free: FreezePositionY alone gives a
  // linear factor of (1, 0, 1).
  auto free = [k](ERigidbodyConstraints f) { return HasFlag(k, f) ? btScalar(0) : btScalar(1); };
  body.setLinearFactor(btVector3(free(ERigidbodyConstraints::FreezePositionX),
                                 free(ERigidbodyConstraints::FreezePositionY),
                                 free(ERigidbodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(free(ERigidbodyConstraints::FreezeRotationX),
                                  free(ERigidbodyConstraints::FreezeRotationY),
                                  free(ERigidbodyConstraints::FreezeRotationZ)));
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
  _world->setGravity(ToBt(gravity));
  // Bodies carry their own copy of gravity, so changing the world's value alone would not reach
  // them.
  for (Rigidbody* b : _bodies) ApplyBodySettings(*b);
}

// Sleeping bodies do not notice when their support moves or vanishes and would hang in the air.
// Whatever shares a contact manifold with the object is therefore woken, except static and
// kinematic objects.
void PhysicsWorld::WakeTouching(const btCollisionObject* object) {
  const int n = _dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* other =
        m->getBody0() == object ? m->getBody1() : (m->getBody1() == object ? m->getBody0() : nullptr);
    if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

Rigidbody* PhysicsWorld::BodyOf(const Collider& c) { return c._body; }

// Turns a Bullet object from a query or contact into its collider. For a body of two parts, child
// index 1 gives the second part, while -1 or 2 gives null.
Collider* PhysicsWorld::Resolve(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  switch (object->getUserIndex()) {
    case KIND_COLLIDER:
      return static_cast<Collider*>(object->getUserPointer());
    case KIND_BODY: {
      auto* body = static_cast<Rigidbody*>(object->getUserPointer());
      // A lone part may be the body's shape itself, which reports no child index.
      if (body->_children.size() == 1 && childIndex <= 0) return body->_children.front();
      if (childIndex < 0 || childIndex >= static_cast<int>(body->_children.size())) return nullptr;
      return body->_children[static_cast<std::size_t>(childIndex)];
    }
    default:
      return nullptr;
  }
}

// ---- keeping in step ------------------------------------------------------------------------

void PhysicsWorld::SyncBody(Rigidbody& b) {
  if (!b._inWorld) return;
  btRigidBody& body = *b._body;
  Transform& t = b.GetTransform();
  // A requested move wins over the transform and is used up here. Whichever half was not requested
  // comes from the transform, and the result goes to both the transform and Bullet.
  if (b._hasMovePosition || b._hasMoveRotation) {
    const Vector3 p = b._hasMovePosition ? b._movePosition : t.GetPosition();
    const Quaternion q = b._hasMoveRotation ? b._moveRotation : t.GetRotation();
    b._hasMovePosition = b._hasMoveRotation = false;
    t.SetPositionAndRotation(p, q);
    body.setWorldTransform(Pose(p, q));
    if (!b.IsKinematic()) body.setInterpolationWorldTransform(body.getWorldTransform());
    body.activate(true);
    // The world refreshes bounds by itself just for active objects during a step, so a query made
    // before then needs this.
    _world->updateSingleAabb(&body);
    // The version is read after our own write to the transform, so the next sync does not take
    // that write for another move.
    b._syncedVersion = t.ChangeVersion();
    return;
  }
  const std::uint64_t v = t.ChangeVersion();
  if (v == b._syncedVersion) return;
  b._syncedVersion = v;
  body.setWorldTransform(BodyPose(b));
  // A kinematic body keeps its previous pose for the step, which gives it the velocity of the move.
  if (!b.IsKinematic()) body.setInterpolationWorldTransform(body.getWorldTransform());
  body.activate(true);
  _world->updateSingleAabb(&body);
}

void PhysicsWorld::SyncTransforms() {
  // Placements must be current before poses are copied. Bodies then sync before colliders, since a
  // requested move changes the body's transform, from which the offsets of its parts are measured.
  if (_structureDirty) ResolveStructure();
  for (Rigidbody* b : _bodies) SyncBody(*b);

  for (Collider* c : _colliders) {
    if (c->_placement == Collider::EPlacement::None) continue;
    const Transform& t = c->GetTransform();
    const std::uint64_t v = t.ChangeVersion();
    if (v == c->_syncedVersion) continue;
    // A new parent chain may mean another owner, and a new scale needs a new shape. Copying the
    // pose cannot cover either, so the collider waits for the ResolveStructure call at the end.
    if (Ancestry(*c) != c->_ancestry || !SameScale(t.GetLossyScale(), c->_shapeScale)) {
      c->_needsResolve = true;
      _structureDirty = true;
      continue;
    }
    c->_syncedVersion = v;
    if (c->_placement == Collider::EPlacement::Standalone) {
      btRigidBody& o = *c->_object;
      const bool isStatic = o.isStaticObject();
      // Bodies resting on a static object are woken as it moves, while the contacts that link them
      // still exist.
      if (isStatic) WakeTouching(&o);
      o.setWorldTransform(ColliderPose(*c));
      if (isStatic)
        o.setInterpolationWorldTransform(o.getWorldTransform());
      else
        o.activate(true);
      _world->updateSingleAabb(&o);
    } else {
      Rigidbody& body = *c->_body;
      // If a body moves from x = 0 to 5 with a part at offset 1, the part goes from 1 to 6 but the
      // offset stays 1, and the compound is left alone.
      const btTransform local = BodyPose(body).inverse() * ColliderPose(*c);
      // Moving the body moves its parts too; only a part moved on its own changes the compound.
      if (!NearlyEqual(local, body._compound->getChildTransform(c->_childIndex))) {
        body._compound->updateChildTransform(c->_childIndex, local, true);
        if (body._inWorld) _world->updateSingleAabb(body._body.get());
        if (body._body->getCollisionShape() != body._compound.get()) {
          // A lone part left the body's origin: the body needs its compound after all.
          body._rebuild = true;
          _structureDirty = true;
        }
      }
    }
  }
  if (_structureDirty) ResolveStructure();
}

// Carries results from Bullet to the scene. Kinematic bodies follow their transforms, so just the
// velocity Bullet derived from their move is kept.
void PhysicsWorld::WriteBack() {
  for (Rigidbody* b : _bodies) {
    if (!b->_inWorld) continue;
    btRigidBody& body = *b->_body;
    if (b->IsKinematic()) {
      b->_preStepVelocity = FromBt(body.getLinearVelocity());
      continue;
    }
    // A sleeping body has not moved; skipping it leaves its transform's version unchanged.
    if (!body.isActive()) continue;
    const btTransform& pose = body.getWorldTransform();
    Transform& t = b->GetTransform();
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // Without this, the next SyncBody would take the simulated pose for a move by the scene, and
    // wake the body every step.
    b->_syncedVersion = t.ChangeVersion();
    // Its parts moved with it; only their offsets matter to the compound.
    for (Collider* c : b->_children) c->_syncedVersion = c->GetTransform().ChangeVersion();
  }
}

void PhysicsWorld::Step(float deltaTime) {
  // Refuses a nested call during a step, and a zero, negative or NaN time.
  if (_stepping || !(deltaTime > 0.0f)) return;
  _stepping = true;
  SyncTransforms();
  for (Rigidbody* b : _bodies)
    if (b->_inWorld) b->_preStepVelocity = FromBt(b->_body->getLinearVelocity());
  // With a maximum of zero substeps Bullet takes a single step of exactly deltaTime, with no
  // accumulator of its own.
  _world->stepSimulation(deltaTime, 0, deltaTime);
  WriteBack();
  _broken.clear();
  // Broken joints are collected now and told later, so no callback can change the joint list while
  // it is being walked.
  for (Joint* j : _joints)
    if (j->TestBroken(*_world)) _broken.push_back(j);
  _contacts.Gather(*_dispatcher);
  _stepping = false;

  Lifecycle::CallScope scope;
  // An earlier callback may have destroyed a joint further down the list, in which case its
  // reference gives null.
  for (const Ref<Joint>& j : _broken)
    if (Joint* joint = j.Get()) joint->NotifyBroken();
  _contacts.Deliver();
}

}  // namespace engine
