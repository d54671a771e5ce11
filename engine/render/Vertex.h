#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

// The one vertex layout every mesh is drawn with: 36 bytes, interleaved.
struct Vertex {
  Vector3 position;
  Vector3 normal;
  Color32 color;
  Vector2 uv;
};
static_assert(sizeof(Vertex) == 36, "the back ends rely on the packed layout");

}  // namespace engine
