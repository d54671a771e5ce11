#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderItem.h"

namespace engine {

// The order of a camera's transparent draws (queues above 2500), back to front:
//   1. the render queue, lower first;
//   2. the sorting layer's value, then the order in layer, lower first (drawn below);
//   3. the distance by the camera's transparency sort mode, further first;
//   4. the order the draws were collected in.
// A sorting group takes part as one unit with its own layer, order and distance (measured to the
// group's position); the draws inside it sort among themselves the same way, nested groups as
// units inside their group. Opaque draws are left as they are.
class TransparencySort {
 public:
  // How far along the camera's sort `point` lies: the larger, the further back.
  struct Measure {
    ETransparencySortMode mode = ETransparencySortMode::Perspective;
    Vector3 origin;
    Vector3 axis{0, 0, 1};  // the camera's forward or the custom axis
    float Depth(Vector3 point) const;
  };
  static Measure For(const Camera& camera);

  // Fills the sorting fields of the transparent draws in `items` (sorted by queue, so they are the
  // last ones) from their renderers and puts them in the order above. Allocates nothing once
  // its scratch has grown.
  static void Sort(const Camera& camera, std::vector<RenderItem>& items);
  static void Sort(const Measure& measure, std::vector<RenderItem>& items);
};

}  // namespace engine
