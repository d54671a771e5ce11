#pragma once
#include "engine/physics/Collision.h"

namespace engine {

// Implemented by components that want to hear about contacts of the colliders on their object (and,
// on the object of a rigid body, of every collider that belongs to that body). The physics world
// calls these after a physics step, outside the simulation, for components that are live. A
// contact counts only when at least one side is a dynamic body and neither is a trigger.
class ICollisionListener {
 public:
  virtual ~ICollisionListener() = default;
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  // Every step while the contact lasts, unless both bodies sleep.
  virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
  // Also when the other collider was disabled, deactivated or destroyed (its handles then read none).
  virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
};

}  // namespace engine
