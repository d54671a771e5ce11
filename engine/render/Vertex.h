#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

// The vertex of geometry made per frame (lines, the screen overlay, particles, sprites): 36 bytes,
// interleaved, at the attribute locations of its members (see VertexLayout.h). Meshes have layouts
// of their own.
struct Vertex {
  Vector3 position;
  Vector3 normal;
  Color32 color;
  Vector2 uv;
};
static_assert(sizeof(Vertex) == 36, "the back ends rely on the packed layout");

}  // namespace engine
