#pragma once
#include "engine/core/Vector3.h"
#include "framework/objectpool/ObjectPoolBehaviour.h"

namespace game {

// A spent casing thrown out of the gun: it flies, spins, bounces on the arena's ground a couple of
// times, lies there for a few seconds and goes back to its pool. Plain ballistics against a ray
// down to the "Environment" layer: no physics body, nothing else is pushed by it.
class ShellCasing : public framework::ObjectPoolBehaviour {
  HN_TYPE(ShellCasing, framework::ObjectPoolBehaviour)

  static constexpr float GRAVITY = 9.81f;
  static constexpr float RESTITUTION = 0.35f;  // share of the downward speed kept on a bounce
  static constexpr float FRICTION = 0.55f;     // share of the sideways speed kept on a bounce

  // Thrown from where it stands now with this velocity (m/s) and spin (degrees/s about its axes).
  void Throw(engine::Vector3 velocity, engine::Vector3 spin);
  bool IsResting() const { return _resting; }
  float GetAge() const { return _age; }

  void Fields(engine::FieldVisitor& v) override;

  float _lifetime = 4.0f;  // seconds from the throw until it goes back to its pool

 protected:
  void OnUpdate() override;

 private:
  engine::Vector3 _velocity;
  engine::Vector3 _spin;
  float _age = 0.0f;
  float _groundY = 0.0f;
  bool _resting = true;
  bool _thrown = false;
};

}  // namespace game
