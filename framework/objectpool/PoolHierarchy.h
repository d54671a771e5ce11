#pragma once

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace framework {

// How the pools place their dictionary and holder objects: at the scene root without a parent;
// under a UI rectangle as a UI rectangle stretched over it (the full-screen anchoring, scale one);
// under any other parent at its local origin with identity rotation and unit scale.
class PoolHierarchy {
 public:
  static void PlaceUnder(engine::SceneObject& object, engine::Transform* parent);
};

}  // namespace framework
