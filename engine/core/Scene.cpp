/*
 * Destroys a scene's roots with it and lists the current ones as non-owning pointers.
 */
#include "engine/core/Scene.h"

namespace engine {

Scene::~Scene() { _roots.clear(); }

std::vector<SceneObject*> Scene::GetRootObjects() const {
  std::vector<SceneObject*> out;
  const auto& roots = Roots();
  out.reserve(roots.size());
  for (const auto& r : roots) out.push_back(r.get());
  return out;
}

}  // namespace engine
