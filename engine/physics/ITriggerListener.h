#pragma once
#include "engine/core/Ref.h"

namespace engine {

class Collider;

// Implemented by components that want to hear when a trigger collider and another collider start,
// keep and stop overlapping. Delivered like contacts (see ICollisionListener). A pair reports
// only when at least one side belongs to a rigid body, kinematic or not.
class ITriggerListener {
 public:
  virtual ~ITriggerListener() = default;
  virtual void OnTriggerEnter(Ref<Collider> other) { (void)other; }
  virtual void OnTriggerStay(Ref<Collider> other) { (void)other; }
  // `other` reads as none when that collider was destroyed; its Handle() still identifies it.
  virtual void OnTriggerExit(Ref<Collider> other) { (void)other; }
};

}  // namespace engine
