#include "game/cowboy/ShellCasing.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/arena/GameDefine.h"

namespace game {

void ShellCasing::Fields(engine::FieldVisitor& v) {
  ObjectPoolBehaviour::Fields(v);
  v("_lifetime", _lifetime);
}

void ShellCasing::Throw(engine::Vector3 velocity, engine::Vector3 spin) {
  _velocity = velocity;
  _spin = spin;
  _age = 0.0f;
  _resting = false;
  _thrown = true;
  // The ground below where it starts; an arena without ground there lets it fall 3 m and rest.
  const engine::Vector3 p = GetTransform().GetPosition();
  auto hit = engine::Physics::Raycast(p + engine::Vector3(0, 0.5f, 0), engine::Vector3::Down(), 8.0f,
                                      1 << GameDefine::LAYER_ENVIRONMENT());
  _groundY = hit ? hit->point.y : p.y - 3.0f;
}

void ShellCasing::OnUpdate() {
  if (!_thrown) return;
  const float dt = engine::Time::DeltaTime();
  _age += dt;
  if (_age >= _lifetime) {
    _thrown = false;
    Despawn(this);
    return;
  }
  if (_resting || dt <= 0.0f) return;
  engine::Transform& t = GetTransform();
  _velocity.y -= GRAVITY * dt;
  engine::Vector3 p = t.GetPosition() + _velocity * dt;
  // Half the casing's length above the ground when it lies.
  constexpr float LIE = 0.012f;
  if (p.y <= _groundY + LIE && _velocity.y < 0.0f) {
    p.y = _groundY + LIE;
    _velocity.y = -_velocity.y * RESTITUTION;
    _velocity.x *= FRICTION;
    _velocity.z *= FRICTION;
    _spin = _spin * FRICTION;
    if (_velocity.y < 0.4f) {
      // Lies on its side, along where it rolled.
      _resting = true;
      engine::Vector3 e = t.GetEulerAngles();
      t.SetPositionAndRotation(p, engine::Quaternion::Euler(0.0f, e.y, 90.0f));
      return;
    }
  }
  t.SetPositionAndRotation(p, t.GetRotation() * engine::Quaternion::Euler(_spin * dt));
}

}  // namespace game
