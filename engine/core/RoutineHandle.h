#pragma once
#include <cstdint>

namespace engine {

// Names one running routine; a handle of a finished or stopped routine reads as not running.
struct RoutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool IsNone() const { return generation == 0; }
  constexpr bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
