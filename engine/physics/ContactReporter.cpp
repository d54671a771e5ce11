/*
 * Reads Bullet's manifolds into sorted pair records, then works out which pairs began, continued
 * or ended, and calls the listeners on both sides. Gather fills `_points`, groups them into
 * `_current`, and stores their contact points in `_contacts`. Deliver walks `_current` against
 * `_previous`, both in key order, queues events and then swaps the two lists. Gather has to run
 * before Deliver in a step, because Deliver reads the pairs and points Gather left behind.
 */
#include "engine/physics/ContactReporter.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <exception>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ICollisionListener.h"
#include "engine/physics/ITriggerListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using bullet::FromBt;

namespace {

// The handle's index fills the high 32 bits and its generation the low ones: index 3, generation 2
// gives 0x0000000300000002. Keys hold no pointer, so old pairs can be compared even after their
// colliders are gone.
std::uint64_t Key(const Collider& c) {
  ObjectHandle h = c.GetHandle();
  return (static_cast<std::uint64_t>(h.index) << 32) | h.generation;
}

bool IsDynamic(const Rigidbody* body) { return body && !body->IsKinematic(); }

// Orders pairs by first key, then by second. Gather's sort and Deliver's merge must share this
// order.
bool KeyLess(std::uint64_t a0, std::uint64_t b0, std::uint64_t a1, std::uint64_t b1) {
  return a0 != a1 ? a0 < a1 : b0 < b1;
}

// Calls `call` on every live component of `object` that implements L.
template <typename L, typename F>
void Notify(SceneObject& object, F&& call) {
  const auto& components = object.Components();
  // By index: a listener may add or remove components while it is called.
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    auto* listener = dynamic_cast<L*>(c);
    if (!listener) continue;
    // A listener that throws is logged and skipped, so the remaining components still get their
    // call.
    try {
      call(*listener);
    } catch (const std::exception& e) {
      Log::Error("{} on \"{}\" threw in a contact callback: {}", c->GetType().Name(), object.GetName(), e.what());
    }
  }
}

}  // namespace

// With `_previous` empty, pairs that still touch at the next Gather are reported as Enter again.
void ContactReporter::Clear() {
  _points.clear();
  _contacts.clear();
  _current.clear();
  _previous.clear();
  _events.clear();
}

void ContactReporter::Gather(btCollisionDispatcher& dispatcher) {
  _points.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int n = manifold->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* object0 = manifold->getBody0();
    const btCollisionObject* object1 = manifold->getBody1();
    for (int p = 0; p < n; ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      // Bullet keeps points in a manifold while the surfaces are still slightly apart; a point at
      // 0.015 is dropped here, one at 0.005 or at -0.02 counts.
      if (pt.getDistance() > CONTACT_OFFSET) continue;
      // A body's compound holds several colliders, so the point's child index is needed to tell
      // which one was touched.
      Collider* a = PhysicsWorld::Resolve(object0, pt.m_index0);
      Collider* b = PhysicsWorld::Resolve(object1, pt.m_index1);
      if (!a || !b || a == b) continue;
      Rigidbody* bodyA = a->_body;
      Rigidbody* bodyB = b->_body;
      if (bodyA && bodyA == bodyB) continue;  // parts of one body never touch each other
      const bool trigger = a->IsTrigger() || b->IsTrigger();
      // A trigger pair needs a body of either sort on one side; a solid pair needs a dynamic one,
      // so kinematic against static gives no contact.
      if (trigger ? (!bodyA && !bodyB) : (!IsDynamic(bodyA) && !IsDynamic(bodyB))) continue;

      ContactPoint contact;
      contact.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
      contact.normal = FromBt(pt.m_normalWorldOnB);  // on B, pointing at A
      contact.separation = pt.getDistance();
      contact.impulse = pt.getAppliedImpulse();
      std::uint64_t keyA = Key(*a);
      std::uint64_t keyB = Key(*b);
      // The lower key becomes side A whichever way round Bullet lists the objects, so a pair has
      // the same identity in every step. The normal is turned because it must point towards the
      // new A.
      if (keyB < keyA) {
        std::swap(a, b);
        std::swap(keyA, keyB);
        contact.normal = -contact.normal;
      }
      _points.push_back({keyA, keyB, a, b, contact});
    }
  }

  // Sorting puts all points of a pair next to each other, even from different manifolds, and
  // leaves `_current` in the order the merge in Deliver relies on.
  std::sort(_points.begin(), _points.end(),
            [](const PointRecord& x, const PointRecord& y) { return KeyLess(x.keyA, x.keyB, y.keyA, y.keyB); });

  _current.clear();
  _contacts.clear();
  for (std::size_t i = 0; i < _points.size();) {
    const PointRecord& head = _points[i];
    Pair pair;
    pair.keyA = head.keyA;
    pair.keyB = head.keyB;
    pair.a = head.a;
    pair.b = head.b;
    Rigidbody* bodyA = head.a->_body;
    Rigidbody* bodyB = head.b->_body;
    pair.bodyA = bodyA;
    pair.bodyB = bodyB;
    pair.velocityA = bodyA ? bodyA->_preStepVelocity : Vector3();
    pair.velocityB = bodyB ? bodyB->_preStepVelocity : Vector3();
    pair.trigger = head.a->IsTrigger() || head.b->IsTrigger();
    // One body that is awake is enough; a pair whose bodies all sleep stays in the list but gets
    // no Stay.
    pair.awake = (bodyA && !bodyA->IsSleeping()) || (bodyB && !bodyB->IsSleeping());
    pair.first = static_cast<int>(_contacts.size());
    // Normals point towards A, so the sum is the push on A: impulses 2 and 3 along (0, 1, 0) give
    // (0, 5, 0).
    for (; i < _points.size() && _points[i].keyA == pair.keyA && _points[i].keyB == pair.keyB; ++i) {
      ContactPoint c = _points[i].contact;
      c.thisCollider = pair.a;
      c.otherCollider = pair.b;
      pair.impulseOnA += c.normal * c.impulse;
      _contacts.push_back(c);
    }
    pair.count = static_cast<int>(_contacts.size()) - pair.first;
    _current.push_back(pair);
  }
}

void ContactReporter::Deliver() {
  // A nested call from a listener returns here; going on would clear `_events` while the loop
  // below is walking it.
  if (_delivering) return;
  _delivering = true;
  _events.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < _previous.size() || j < _current.size()) {
    // Merge of two sorted lists. With previous {1-2, 3-4} and current {1-2, 5-6}, the equal heads
    // give Stay, then 3-4 is lower and gives Exit, and 5-6 is left over and gives Enter.
    const bool takePrevious =
        j == _current.size() ||
        (i < _previous.size() && KeyLess(_previous[i].keyA, _previous[i].keyB, _current[j].keyA, _current[j].keyB));
    const bool takeCurrent =
        i == _previous.size() ||
        (j < _current.size() && KeyLess(_current[j].keyA, _current[j].keyB, _previous[i].keyA, _previous[i].keyB));
    if (takePrevious) {
      _events.push_back({EKind::Exit, true, i++});
    } else if (takeCurrent) {
      _events.push_back({EKind::Enter, false, j++});
    } else {
      if (_current[j].awake) _events.push_back({EKind::Stay, false, j});
      ++i;
      ++j;
    }
  }
  {
    // Objects destroyed by a listener keep their memory until the scope ends.
    Lifecycle::CallScope scope;
    for (const Pending& e : _events) DeliverPair(e.kind, e.previous ? _previous[e.index] : _current[e.index]);
  }
  // The latest pairs become the ones to compare with next time; the old list is only kept for its
  // memory, as Gather clears it.
  std::swap(_previous, _current);
  _delivering = false;
}

void ContactReporter::DeliverPair(EKind kind, const Pair& pair) {
  DeliverSide(kind, pair, true);
  DeliverSide(kind, pair, false);
}

void ContactReporter::DeliverSide(EKind kind, const Pair& pair, bool sideA) {
  // A collider destroyed since Gather, perhaps by an earlier callback, hears nothing, while the
  // other side is still told.
  Collider* self = (sideA ? pair.a : pair.b).Get();
  if (!self) return;
  const Ref<Collider>& other = sideA ? pair.b : pair.a;
  Rigidbody* body = (sideA ? pair.bodyA : pair.bodyB).Get();
  SceneObject& own = self->GetSceneObject();
  // Stays null when the body sits on the collider's own object, so its listeners are not called
  // twice.
  SceneObject* bodyObject = body && &body->GetSceneObject() != &own ? &body->GetSceneObject() : nullptr;

  if (pair.trigger) {
    auto call = [&](ITriggerListener& l) {
      switch (kind) {
        case EKind::Enter:
          l.OnTriggerEnter(other);
          break;
        case EKind::Stay:
          l.OnTriggerStay(other);
          break;
        case EKind::Exit:
          l.OnTriggerExit(other);
          break;
      }
    };
    Notify<ITriggerListener>(own, call);
    if (bodyObject) Notify<ITriggerListener>(*bodyObject, call);
    return;
  }

  Collision collision;
  collision.collider = other;
  collision.rigidbody = sideA ? pair.bodyB : pair.bodyA;
  if (Collider* o = other.Get()) collision.transform = &o->GetTransform();
  collision.thisCollider = self;
  // If A falls at (0, -5, 0) onto a static B, A's side reads (0, 5, 0) and B's side (0, -5, 0).
  collision.relativeVelocity = sideA ? pair.velocityB - pair.velocityA : pair.velocityA - pair.velocityB;
  // An exiting pair comes from `_previous`, and its `first` and `count` refer to points Gather has
  // since overwritten, so they must not be read.
  if (kind != EKind::Exit) {
    collision.impulse = sideA ? pair.impulseOnA : -pair.impulseOnA;
    const ContactPoint* begin = _contacts.data() + pair.first;
    if (sideA) {
      collision.contacts = std::span<const ContactPoint>(begin, static_cast<std::size_t>(pair.count));
    } else {
      // Points are stored as A sees them, so B gets a mirrored copy. The buffer is refilled for
      // each B side, which ends the life of the span handed out before.
      _flipped.clear();
      for (int k = 0; k < pair.count; ++k) {
        ContactPoint c = begin[k];
        c.normal = -c.normal;
        std::swap(c.thisCollider, c.otherCollider);
        _flipped.push_back(c);
      }
      collision.contacts = std::span<const ContactPoint>(_flipped.data(), _flipped.size());
    }
  }
  auto call = [&](ICollisionListener& l) {
    switch (kind) {
      case EKind::Enter:
        l.OnCollisionEnter(collision);
        break;
      case EKind::Stay:
        l.OnCollisionStay(collision);
        break;
      case EKind::Exit:
        l.OnCollisionExit(collision);
        break;
    }
  };
  Notify<ICollisionListener>(own, call);
  if (bodyObject) Notify<ICollisionListener>(*bodyObject, call);
}

}  // namespace engine
