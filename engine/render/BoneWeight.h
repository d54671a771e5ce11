#pragma once
#include <array>

namespace engine {

// The bones that move a vertex of a skinned mesh and their weights (up to four; unused ones weigh 0).
struct BoneWeight {
  std::array<int, 4> bones{};
  std::array<float, 4> weights{};
  bool operator==(const BoneWeight&) const = default;
};
static_assert(sizeof(BoneWeight) == 32, "the back ends upload bone weights as they are");

// The most bones one skinned draw can take. The palette is three vectors a bone (the rows of its
// skin matrix), 192 of the 256 vertex uniform vectors OpenGL ES 3.0 guarantees; the lit program's
// other uniforms take 20.
constexpr int MAX_SKIN_BONES = 64;

}  // namespace engine
