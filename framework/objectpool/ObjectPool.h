#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "framework/objectpool/DelayedDespawn.h"
#include "framework/objectpool/IObjectPool.h"
#include "framework/objectpool/ObjectPoolBehaviour.h"
#include "framework/objectpool/ObjectPoolDictionary.h"
#include "framework/objectpool/PoolHierarchy.h"
#include "framework/singleton/MainThreadDispatcher.h"

namespace framework {

// Idle copies of one template, kept deactivated under a holder object and handed out again, last
// given back first out. Only an empty stack makes a new copy. T is the component the pool hands
// out (the template's and each copy's). A plain object, not a component: a dictionary or its
// owner keeps it.
template <typename T>
class ObjectPool final : public IObjectPool {
 public:
  // Makes the holder "Pool_<template>_<T>" (under the dictionary's object, or at the scene root)
  // and `preload` idle copies.
  ObjectPool(T* templ, int preload, ObjectPoolDictionary* dictionary)
      : _template(templ),
        _templateTransform(templ ? &templ->GetTransform() : nullptr),
        _preload(preload),
        _dictionary(dictionary) {
    std::string name =
        "Pool_" + (templ ? templ->GetSceneObject().GetName() : std::string("(none)")) + "_" + T::StaticType().Name();
    engine::SceneObject* holder = engine::SceneObject::Create(std::move(name));
    PoolHierarchy::PlaceUnder(*holder, dictionary ? &dictionary->GetTransform() : nullptr);
    if (templ) {
      holder->SetLayer(templ->GetSceneObject().GetLayer());
      holder->SetTag(templ->GetSceneObject().GetTag());
    }
    _holder = &holder->GetTransform();
    Warm(preload, preload);
  }

  // Makes idle copies until the pool holds `total` (idle and handed out), at most `most` of them in
  // this call: for warming a pool in the quiet moments before it is needed. The copies made.
  int Warm(int total, int most) {
    // Room in both lists for every copy, so that handing them all out in play grows neither.
    _availables.reserve(static_cast<std::size_t>(std::max(total, 0)));
    _unavailables.reserve(static_cast<std::size_t>(std::max(total, 0)));
    int made = 0;
    while (made < most && AvailableCount() + UnavailableCount() < total && _template) {
      T* copy = MakeCopy(_holder.Get());
      if (!copy) break;
      copy->GetSceneObject().SetActive(false);
      _availables.push_back(copy);
      ++made;
    }
    return made;
  }

  int GetPreload() const { return _preload; }
  void SetPreload(int preload) { _preload = preload; }
  ObjectPoolDictionary* GetDictionary() const { return _dictionary.Get(); }
  engine::Transform* GetHolder() const { return _holder.Get(); }
  T* GetTemplate() const { return _template.Get(); }
  int AvailableCount() const { return static_cast<int>(_availables.size()); }
  int UnavailableCount() const { return static_cast<int>(_unavailables.size()); }

  // At the template's world position and rotation, under the holder.
  T* Spawn() { return Spawn(TemplatePosition(), TemplateRotation(), _holder.Get()); }
  // At the template's world position and rotation, under `parent`.
  T* Spawn(engine::Transform* parent) { return Spawn(TemplatePosition(), TemplateRotation(), parent); }
  // Under the holder.
  T* Spawn(engine::Vector3 position, engine::Quaternion rotation) { return Spawn(position, rotation, _holder.Get()); }
  T* Spawn(engine::Vector3 position, engine::Quaternion rotation, engine::Transform* parent) {
    T* copy = nullptr;
    while (!copy && !_availables.empty()) {
      copy = _availables.back().Get();  // a copy destroyed by someone else is passed over
      _availables.pop_back();
    }
    if (copy) {
      copy->GetTransform().SetParent(parent, true);
    } else {
      copy = MakeCopy(parent);
      if (!copy) return nullptr;
    }
    copy->GetTransform().SetPositionAndRotation(position, rotation);
    if (auto* behaviour = dynamic_cast<ObjectPoolBehaviour*>(copy)) behaviour->SetPool(this);
    copy->GetSceneObject().SetActive(true);
    _unavailables.push_back(copy);
    return copy;
  }

  // The copy is handed out and not yet given back.
  bool CanDespawn(const T* instance) const { return instance && Find(_unavailables, instance) != _unavailables.end(); }

  // Gives the copy back now (delay 0 or less) or after `delay` seconds of game time. A delayed
  // give-back already pending for the copy stands; an immediate one cancels it.
  void Despawn(T* instance, float delay = 0.0f) {
    if (delay > 0.0f) {
      if (!instance || Find(_delayDespawnList, instance) != _delayDespawnList.end()) return;
      _delayDespawnList.push_back(instance);
      MainThreadDispatcher::Init();
      std::weak_ptr<void> life = Life();
      engine::Ref<T> ref(instance);
      MainThreadDispatcher::ExecuteRoutine([life, this, ref, delay] {
        return DelayedDespawn::Run(life, delay, [this, ref] { this->FinishDelayed(ref); });
      });
      return;
    }
    auto it = instance ? Find(_unavailables, instance) : _unavailables.end();
    if (it == _unavailables.end()) {
      std::string name = instance ? instance->GetSceneObject().GetName() : std::string("(none)");
      bool idle = instance && Find(_availables, instance) != _availables.end();
      if (idle)
        engine::Log::Warning("Despawn instance 2 times: {}", name);
      else
        engine::Log::Warning("Unknown instance: {}", name);
      return;
    }
    instance->GetSceneObject().SetActive(false);
    instance->GetTransform().SetParent(_holder.Get(), true);
    _availables.push_back(instance);
    _unavailables.erase(it);
    if (auto d = Find(_delayDespawnList, instance); d != _delayDespawnList.end()) _delayDespawnList.erase(d);
  }

  void DespawnAll() override {
    for (std::size_t i = _unavailables.size(); i-- > 0;) {
      if (i >= _unavailables.size()) continue;
      T* copy = _unavailables[i].Get();
      if (copy)
        Despawn(copy, 0.0f);
      else
        _unavailables.erase(_unavailables.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  // Idle or handed out.
  bool Contain(const T* instance) const {
    return instance &&
           (Find(_availables, instance) != _availables.end() || Find(_unavailables, instance) != _unavailables.end());
  }
  bool IsSameTemplate(const ObjectPool& other) const {
    return _template.Get() == other._template.Get() && _templateTransform.Get() == other._templateTransform.Get();
  }

  void CleanUp() override {
    while (!_availables.empty() && static_cast<int>(_availables.size() + _unavailables.size()) > _preload) {
      T* copy = _availables.back().Get();
      _availables.pop_back();
      if (!copy) continue;
      if (ObjectPoolDictionary* d = _dictionary.Get()) d->RemoveInstance(&copy->GetTransform());
      engine::Destroy(&copy->GetSceneObject());
    }
  }

 private:
  using List = std::vector<engine::Ref<T>>;

  static typename List::const_iterator Find(const List& list, const T* instance) {
    return std::find_if(list.begin(), list.end(), [instance](const engine::Ref<T>& r) { return r.Get() == instance; });
  }
  static typename List::iterator Find(List& list, const T* instance) {
    return std::find_if(list.begin(), list.end(), [instance](const engine::Ref<T>& r) { return r.Get() == instance; });
  }

  engine::Vector3 TemplatePosition() const {
    return _templateTransform ? _templateTransform->GetPosition() : engine::Vector3::Zero();
  }
  engine::Quaternion TemplateRotation() const {
    return _templateTransform ? _templateTransform->GetRotation() : engine::Quaternion::Identity();
  }

  // A copy of the template keeping its world placement, under `parent`, registered with the
  // dictionary.
  T* MakeCopy(engine::Transform* parent) {
    T* templ = _template.Get();
    if (!templ) {
      engine::Log::Warning("Null pool template: {}", _holder ? _holder->GetName() : std::string("(none)"));
      return nullptr;
    }
    engine::SceneObject* object =
        engine::Instantiate(templ->GetSceneObject(), TemplatePosition(), TemplateRotation(), parent);
    T* copy = object ? object->GetComponent<T>() : nullptr;
    if (!copy) return nullptr;
    if (ObjectPoolDictionary* d = _dictionary.Get()) d->AddInstance(&copy->GetTransform(), this);
    return copy;
  }

  // The end of a delayed give-back's wait: the copy goes back if its request is still pending. The
  // routine holds nothing else: a copy handed out again and asked back again meanwhile goes back
  // at this earlier time.
  void FinishDelayed(const engine::Ref<T>& instance) {
    T* copy = instance.Get();
    auto it = Find(_delayDespawnList, copy);
    if (!copy || it == _delayDespawnList.end()) return;
    _delayDespawnList.erase(it);
    Despawn(copy, 0.0f);
  }

  List _availables;  // a stack: the back is the most recently given back
  List _unavailables;
  List _delayDespawnList;
  engine::Ref<T> _template;
  engine::Ref<engine::Transform> _templateTransform;
  engine::Ref<engine::Transform> _holder;
  int _preload = 0;
  engine::Ref<ObjectPoolDictionary> _dictionary;
};

}  // namespace framework
