#pragma once
#include <cstdint>

namespace engine {

// A handle to navigation data added to the mesh: a slot index plus the slot's generation, zero
// being none. A removed instance's handle stays invalid after its slot is reused.
struct NavMeshDataInstance {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  constexpr bool IsNone() const { return generation == 0; }
  // True while the data is on the mesh.
  bool IsValid() const;
  // Takes the data off the mesh (nothing when it is no longer there).
  void Remove() const;
  constexpr bool operator==(const NavMeshDataInstance&) const = default;
};

}  // namespace engine
