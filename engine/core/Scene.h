#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

// A loaded scene: a name and its root objects, in order. Scenes belong to the SceneManager.
class Scene {
 public:
  // A scene belongs to the world current when it is made.
  explicit Scene(std::string name, int id) : _name(std::move(name)), _id(id), _world(&World::Current()) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& GetName() const { return _name; }
  int GetId() const { return _id; }
  World& GetWorld() const { return *_world; }
  bool IsLoaded() const { return _loaded; }
  // Its root objects in order (objects destroyed meanwhile are taken out first).
  const std::vector<std::unique_ptr<SceneObject>>& Roots() const {
    if (_deadRoots > 0) Lifecycle::Sweep(_roots, _deadRoots);
    return _roots;
  }
  std::vector<SceneObject*> GetRootObjects() const;
  std::size_t RootCount() const { return Roots().size(); }

 private:
  friend class SceneManager;
  friend class SceneObject;
  friend class Transform;
  friend class Lifecycle;

  std::string _name;
  int _id;
  World* _world;
  bool _loaded = false;
  // Destroyed roots stay here, marked dead, until the list is read; see Lifecycle::Sweep.
  mutable std::vector<std::unique_ptr<SceneObject>> _roots;
  mutable std::size_t _deadRoots = 0;
};

}  // namespace engine
