/*
 * Routes spawn and despawn calls to one pool per template. A spawn looks the pool up by the
 * address of the template's transform, builds it on first use and leaves the placing of the copy
 * to it. A despawn goes the other way, from the copy's transform to its pool. Both lookups end in
 * a dynamic_cast, so asking with another component type than the pool was made for gives null. The
 * pools get a pointer to this dictionary when they are built, and keep the instance map up to date
 * through AddInstance and RemoveInstance.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "framework/objectpool/IObjectPool.h"

namespace engine {
class Transform;
}

namespace framework {

// Enough for the pointers in the class. The full definition is included below the class, ahead of
// the template bodies that call into the pool.
template <typename T>
class ObjectPool;

// The pools of one owner, one per template, made on demand, and for every copy they ever made the
// pool it came from, so that any copy can be given back without knowing its template.
class ObjectPoolDictionary : public engine::Component {
  HN_TYPE(ObjectPoolDictionary, engine::Component)

  ~ObjectPoolDictionary() override;

  // A new dictionary on a new object "PoolDictionary_<name>", placed under `parent` (at the scene
  // root without one).
  static ObjectPoolDictionary* Create(std::string_view name, engine::Transform* parent = nullptr);

  // The template's pool, made with `preload` copies if it did not exist.
  template <typename T>
  ObjectPool<T>* GetOrCreate(T* templ, int preload);
  template <typename T>
  ObjectPool<T>* FindByTemplate(const T* templ) const;
  template <typename T>
  ObjectPool<T>* FindByInstance(const T* instance) const;

  // Called by the pools.
  void AddInstance(engine::Transform* instanceTransform, IObjectPool* pool);
  void RemoveInstance(engine::Transform* instanceTransform);

  template <typename T>
  T* Spawn(T* templ);
  template <typename T>
  T* Spawn(T* templ, engine::Transform* parent);
  template <typename T>
  T* Spawn(T* templ, engine::Vector3 position, engine::Quaternion rotation);
  template <typename T>
  T* Spawn(T* templ, engine::Vector3 position, engine::Quaternion rotation, engine::Transform* parent);
  template <typename T>
  void Despawn(T* instance, float delay = 0.0f);

  void DespawnAll();
  void CleanUp();

  int PoolCount() const { return static_cast<int>(_pools.size()); }
  int InstanceCount() const { return static_cast<int>(_instanceToPoolDictionary.size()); }

 private:
  static void WarnUnknown(const engine::Component* instance);

  // Keyed by address and owning nothing: the values point at pools held in `_pools`. The
  // unique_ptr there keeps a pool's address fixed when the vector grows.
  std::unordered_map<const engine::Transform*, IObjectPool*> _templateToPoolDictionary;
  std::unordered_map<const engine::Transform*, IObjectPool*> _instanceToPoolDictionary;
  // The pools themselves, in the order they were made.
  std::vector<std::unique_ptr<IObjectPool>> _pools;
};

}  // namespace framework

#include "framework/objectpool/ObjectPool.h"

namespace framework {

template <typename T>
ObjectPool<T>* ObjectPoolDictionary::GetOrCreate(T* templ, int preload) {
  if (!templ) {
    engine::Log::Warning("Null template: {}", GetName());
    return nullptr;
  }
  auto it = _templateToPoolDictionary.find(&templ->GetTransform());
  // `preload` has no effect on this path. The key is the object's transform, so a second component
  // type on the same template object finds the first type's pool and gets null, not a pool of its
  // own.
  if (it != _templateToPoolDictionary.end()) return dynamic_cast<ObjectPool<T>*>(it->second);
  auto pool = std::make_unique<ObjectPool<T>>(templ, preload, this);
  // Taken before the move into `_pools`, which leaves `pool` null.
  ObjectPool<T>* raw = pool.get();
  _templateToPoolDictionary.emplace(&templ->GetTransform(), raw);
  _pools.push_back(std::move(pool));
  return raw;
}

template <typename T>
ObjectPool<T>* ObjectPoolDictionary::FindByTemplate(const T* templ) const {
  // A null argument is answered quietly here, while GetOrCreate logs a warning.
  if (!templ) return nullptr;
  auto it = _templateToPoolDictionary.find(&templ->GetTransform());
  return it == _templateToPoolDictionary.end() ? nullptr : dynamic_cast<ObjectPool<T>*>(it->second);
}

template <typename T>
ObjectPool<T>* ObjectPoolDictionary::FindByInstance(const T* instance) const {
  if (!instance) return nullptr;
  auto it = _instanceToPoolDictionary.find(&instance->GetTransform());
  return it == _instanceToPoolDictionary.end() ? nullptr : dynamic_cast<ObjectPool<T>*>(it->second);
}

template <typename T>
T* ObjectPoolDictionary::Spawn(T* templ) {
  // A first spawn without an earlier GetOrCreate makes the pool with one copy. A null template has
  // been logged by GetOrCreate and comes back as null.
  ObjectPool<T>* pool = GetOrCreate(templ, 1);
  return pool ? pool->Spawn() : nullptr;
}

template <typename T>
T* ObjectPoolDictionary::Spawn(T* templ, engine::Transform* parent) {
  ObjectPool<T>* pool = GetOrCreate(templ, 1);
  return pool ? pool->Spawn(parent) : nullptr;
}

template <typename T>
T* ObjectPoolDictionary::Spawn(T* templ, engine::Vector3 position, engine::Quaternion rotation) {
  ObjectPool<T>* pool = GetOrCreate(templ, 1);
  return pool ? pool->Spawn(position, rotation) : nullptr;
}

template <typename T>
T* ObjectPoolDictionary::Spawn(T* templ, engine::Vector3 position, engine::Quaternion rotation,
                               engine::Transform* parent) {
  ObjectPool<T>* pool = GetOrCreate(templ, 1);
  return pool ? pool->Spawn(position, rotation, parent) : nullptr;
}

template <typename T>
void ObjectPoolDictionary::Despawn(T* instance, float delay) {
  // Null when `instance` is null, is not registered here, or belongs to a pool of another type.
  // All three end in WarnUnknown, which therefore has to cope with a null pointer.
  ObjectPool<T>* pool = FindByInstance(instance);
  if (!pool) {
    WarnUnknown(instance);
    return;
  }
  pool->Despawn(instance, delay);
}

}  // namespace framework
