#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/objectpool/IObjectPool.h"

namespace framework {

template <typename T>
class ObjectPool;

// A base for pooled components: the pool that last handed the object out is set on it, so the
// object can give itself back.
class ObjectPoolBehaviour : public engine::Component {
  HN_TYPE(ObjectPoolBehaviour, engine::Component)

  void SetPool(IObjectPool* pool) {
    _pool = pool;
    _poolLife = pool ? pool->Life() : std::weak_ptr<void>();
  }
  // The pool, or none (also once it has gone).
  IObjectPool* GetPool() const { return _poolLife.expired() ? nullptr : _pool; }

  // Gives `instance` back to the pool, which must be an ObjectPool<T>.
  template <typename T>
  void Despawn(T* instance, float delay = 0.0f);

 private:
  IObjectPool* _pool = nullptr;
  std::weak_ptr<void> _poolLife;
};

}  // namespace framework

#include "framework/objectpool/ObjectPool.h"

namespace framework {

template <typename T>
void ObjectPoolBehaviour::Despawn(T* instance, float delay) {
  auto name = [instance] { return instance ? instance->GetSceneObject().GetName() : std::string("(none)"); };
  IObjectPool* pool = GetPool();
  if (!pool) {
    engine::Log::Warning("Null pool: {}", name());
    return;
  }
  auto* typed = dynamic_cast<ObjectPool<T>*>(pool);
  if (!typed) {
    engine::Log::Warning("Unknown pool: {}", name());
    return;
  }
  typed->Despawn(instance, delay);
}

}  // namespace framework
