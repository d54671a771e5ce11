#pragma once

namespace engine {

// Whether a query sees trigger colliders.
enum class EQueryTriggerInteraction {
  UseGlobal = 0,  // as Physics::GetQueriesHitTriggers() says (off unless switched on)
  Ignore = 1,
  Collide = 2,
};

}  // namespace engine
