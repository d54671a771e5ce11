#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/ContactPoint.h"

class btCollisionDispatcher;

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// Turns Bullet's contact manifolds into our contact and trigger events. After each step Gather
// reads the touching pairs of colliders; Deliver compares them with the pairs of the step before
// and calls the listeners of both sides (enter, stay, exit). Nothing runs inside Bullet: every
// callback happens in Deliver, on data copied out of the library. Buffers are kept between steps,
// so a warm reporter does not allocate.
class ContactReporter {
 public:
  // Surfaces closer than this count as touching.
  static constexpr float CONTACT_OFFSET = 0.01f;

  void Gather(btCollisionDispatcher& dispatcher);
  void Deliver();
  // Forgets every pair without reporting exits.
  void Clear();
  // Pairs touching after the latest step.
  std::size_t PairCount() const { return _previous.size(); }

 private:
  struct PointRecord {
    std::uint64_t keyA;
    std::uint64_t keyB;
    Collider* a;
    Collider* b;
    ContactPoint contact;  // as A sees it
  };
  struct Pair {
    std::uint64_t keyA;
    std::uint64_t keyB;
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<Rigidbody> bodyA;
    Ref<Rigidbody> bodyB;
    Vector3 velocityA;
    Vector3 velocityB;
    Vector3 impulseOnA;
    int first = 0;
    int count = 0;
    bool trigger = false;
    bool awake = false;
  };
  enum class EKind { Enter, Stay, Exit };
  struct Pending {
    EKind kind;
    bool previous;
    std::size_t index;
  };

  void DeliverPair(EKind kind, const Pair& pair);
  void DeliverSide(EKind kind, const Pair& pair, bool sideA);

  std::vector<PointRecord> _points;
  std::vector<ContactPoint> _contacts;
  std::vector<ContactPoint> _flipped;
  std::vector<Pair> _current;
  std::vector<Pair> _previous;
  std::vector<Pending> _events;
  bool _delivering = false;
};

}  // namespace engine
