#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

// The one shared, seedable generator (xoshiro128**). Main thread only.
// Floats come from [a, b] with both ends possible; integers from [min, max).
class Random {
 public:
  using State = std::array<std::uint32_t, 4>;

  static void InitState(std::int32_t seed);
  static State GetState();
  static void SetState(const State& state);

  static std::uint32_t NextUInt();
  // Uniform in [0, 1], both ends included.
  static float Value();
  // Uniform in [min(a, b), max(a, b)], both ends possible; Range(a, a) is a.
  static float Range(float a, float b);
  // Uniform in [min, max); min when the range is empty.
  static int Range(int min, int max);
  static Vector2 InsideUnitCircle();
  static Vector3 InsideUnitSphere();
  static Vector3 OnUnitSphere();

 private:
  static State _state;
};

}  // namespace engine
