#pragma once
#include <cstdint>

namespace engine {

// An agent's place in the navigation crowd: a slot index plus the slot's generation, zero being
// none; a stale handle reads as none after its slot is reused.
struct NavMeshAgentHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool IsNone() const { return generation == 0; }
  constexpr bool operator==(const NavMeshAgentHandle&) const = default;
};

}  // namespace engine
