#pragma once
#include <mutex>
#include <string>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/singleton/MonoInitializer.h"

namespace framework {

// The one instance of a scene-resident manager T, found in the loaded scenes or created on first
// use. Derive as `class LevelManager : public MonoSingleton<LevelManager>` and declare the class
// with HN_TYPE(LevelManager, MonoSingleton<LevelManager>).
//
// The instance and the lookup's lock belong to the current world: every world has its own T, found
// among its own scenes, and a lookup in one world never sees another's.
template <typename T>
class MonoSingleton : public MonoInitializer {
 public:
  using RootType = engine::Object;
  static const engine::TypeInfo& StaticType() { return MonoInitializer::StaticType(); }

  // The one instance: the first found on an active object of the loaded scenes (further ones are
  // destroyed, last found first), or a new "(singleton) <class>" object. Initialised when
  // `_initOnCreate` is set. The lookup is serialised by a re-entrant per-class lock, so a lookup made
  // by T's own initialisation returns the instance being initialised.
  static T* Instance() {
    State& s = SingletonState();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.instance) {
      auto found = engine::SceneManager::FindObjectsOfType<T>();
      if (!found.empty()) {
        s.instance = found.front();
        for (std::size_t i = found.size(); i-- > 1;) engine::DestroyImmediate(found[i]);
      } else if (CreateInstanceIfNull) {
        engine::SceneObject* object = engine::SceneObject::Create("(singleton) " + T::StaticType().Name());
        object->AddComponent<T>();  // its creation step makes it the instance
        if (!s.instance) s.instance = object->GetComponent<T>();
      }
      if (T* instance = s.instance.Get(); instance && instance->_initOnCreate) instance->Init();
    }
    return s.instance.Get();
  }

  // An instance exists and is alive; with `activeOnly`, also enabled on an active object.
  static bool HasInstance(bool activeOnly) {
    T* instance = SingletonState().instance.Get();
    if (!instance) return false;
    if (!activeOnly) return true;
    return instance->IsEnabled() && instance->GetSceneObject().ActiveInHierarchy();
  }

  void Init() override { MonoInitializer::Init(); }

 protected:
  // Creation step: the first instance keeps the role; a later one removes itself at once.
  void OnCreate() override {
    T* self = static_cast<T*>(this);
    engine::Ref<T>& instance = SingletonState().instance;
    if (!instance) {
      instance = self;
    } else if (instance.Get() != self) {
      engine::DestroyImmediate(this);
      return;
    }
    if (_dontDestroy) SetDontDestroy();
    if (_initOnCreate) Init();
  }
  void SetDontDestroy() override { MonoInitializer::SetDontDestroy(); }

 private:
  // T's instance in one world, and the lock that serialises its lookups there.
  struct State {
    std::recursive_mutex lock;
    engine::Ref<T> instance;
  };
  static State& SingletonState() { return engine::World::Current().template Get<State>(); }
};

}  // namespace framework
