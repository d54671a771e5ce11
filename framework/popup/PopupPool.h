#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace framework {

class PopupBase;

// The popup manager's pools, one per template, under one holder object "PoolDictionary_<name>":
// idle copies wait deactivated under "Pool_<template>_PopupBase", the one given back last is the
// first handed out again, and only an empty pool makes a new copy. Under a UI rectangle the
// holders are stretched over it.
class PopupPool {
 public:
  PopupPool(const std::string& name, engine::Transform* parent);
  ~PopupPool();
  PopupPool(const PopupPool&) = delete;
  PopupPool& operator=(const PopupPool&) = delete;

  // Makes the template's pool with `preload` idle copies when it has none.
  void GetOrCreate(PopupBase* templ, int preload);
  // A copy of the template under `parent`, active.
  PopupBase* Spawn(PopupBase* templ, engine::Transform* parent);
  // Back to its pool: deactivated, under the pool's holder. False for a copy no pool made.
  bool Despawn(PopupBase* instance);

  engine::SceneObject* Holder() const;
  int IdleCount(const PopupBase* templ) const;

 private:
  struct Pool {
    engine::Ref<PopupBase> templ;
    engine::Ref<engine::Transform> holder;
    std::vector<engine::Ref<PopupBase>> idle;
    std::vector<engine::Ref<PopupBase>> copies;
  };
  Pool* Find(const PopupBase* templ);
  const Pool* Find(const PopupBase* templ) const;
  PopupBase* MakeCopy(Pool& pool, engine::Transform* parent);

  engine::Ref<engine::SceneObject> _holder;
  std::vector<std::unique_ptr<Pool>> _pools;
};

}  // namespace framework
