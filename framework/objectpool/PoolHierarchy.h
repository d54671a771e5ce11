#pragma once

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace framework {

// How the pools place their dictionary and holder objects: at the scene root without a parent;
// under a UI rectangle stretched over it (the full-screen anchoring); under any other parent at its
// local origin with identity rotation and unit scale.
//
// The UI rectangle case needs the UI's rectangle transform, which this build does not have yet:
// until it does, every parent is placed like a plain one.
class PoolHierarchy {
 public:
  static void PlaceUnder(engine::SceneObject& object, engine::Transform* parent);
};

}  // namespace framework
