/*
 * Maps the transform of each registered copy to its pool and passes bulk requests on to the pools.
 * ObjectPool registers a copy when it makes one and removes it just before CleanUp destroys it.
 * Giving a copy back does not touch the map, so idle copies stay listed.
 */
#include "framework/objectpool/ObjectPoolDictionary.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "framework/objectpool/PoolHierarchy.h"

namespace framework {

ObjectPoolDictionary::~ObjectPoolDictionary() = default;

ObjectPoolDictionary* ObjectPoolDictionary::Create(std::string_view name, engine::Transform* parent) {
  engine::SceneObject* object = engine::SceneObject::Create("PoolDictionary_" + std::string(name));
  PoolHierarchy::PlaceUnder(*object, parent);
  return object->AddComponent<ObjectPoolDictionary>();
}

void ObjectPoolDictionary::AddInstance(engine::Transform* instanceTransform, IObjectPool* pool) {
  if (!instanceTransform) return;
  // The first registration stands: a second one is logged and does not change the pool.
  if (_instanceToPoolDictionary.contains(instanceTransform)) {
    engine::Log::Warning("Add instance 2 times: {}", instanceTransform->GetName());
    return;
  }
  _instanceToPoolDictionary.emplace(instanceTransform, pool);
}

void ObjectPoolDictionary::RemoveInstance(engine::Transform* instanceTransform) {
  // The erase happens inside the condition, and the null test before it skips it.
  if (!instanceTransform || _instanceToPoolDictionary.erase(instanceTransform) == 0)
    engine::Log::Warning("Unknown instance: {}",
                         instanceTransform ? instanceTransform->GetName() : std::string("(none)"));
}

void ObjectPoolDictionary::WarnUnknown(const engine::Component* instance) {
  engine::Log::Warning("Unknown instance: {}", instance ? instance->GetName() : std::string("(none)"));
}

void ObjectPoolDictionary::DespawnAll() {
  for (const auto& pool : _pools) pool->DespawnAll();
}

void ObjectPoolDictionary::CleanUp() {
  // A pool calls back into RemoveInstance here, which changes the map but not the list being
  // walked.
  for (const auto& pool : _pools) pool->CleanUp();
}

}  // namespace framework
