#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"

namespace engine {

class SceneObject;
class Transform;
class FieldVisitor;
class Routine;

// Base of every component. The engine calls the lifecycle operations below; a component runs only
// while it is enabled and its object is active in the hierarchy.
//
// Order, for one component:
//   OnCreate     once, when the component is added to an object active in the hierarchy, or when
//                its object first becomes active (scene loads create every object first, then run
//                OnCreate and OnEnable object by object in file order)
//   OnEnable     each time it becomes enabled-and-active (right after OnCreate the first time)
//   OnStart      once, before its first OnPhysicsStep or OnUpdate
//   OnPhysicsStep, OnUpdate, OnLateUpdate   each fixed step / frame / frame after animation
//   OnDisable    each time it stops being enabled-and-active (also before OnDestroy)
//   OnDestroy    once, when destroyed, if OnCreate ran
class Component : public Object {
  HN_TYPE(Component, Object)

  ~Component() override;

  SceneObject& GetSceneObject() const { return *_sceneObject; }
  Transform& GetTransform() const;
  const std::string& GetName() const;

  bool IsEnabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, its object active in the hierarchy, and OnEnable has run.
  bool IsActiveAndEnabled() const { return _live; }

  template <typename T>
  T* GetComponent() const;

  // Declares the per-scene fields for scene files, copies and dumps. Call the base class first.
  virtual void Fields(FieldVisitor& visitor);

  // Runs `routine` until its first wait, then on from the player loop. It stops when this
  // component is destroyed or its object is deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}

 protected:
  Component() = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnPhysicsStep() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Lifecycle;
  friend class Transform;

  SceneObject* _sceneObject = nullptr;
  bool _enabled = true;
  bool _receivesCalls = true;
  bool _created = false;
  bool _live = false;
  bool _started = false;
  bool _destroying = false;
  int _liveIndex = -1;
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <typename T>
T* Component::GetComponent() const {
  return _sceneObject->GetComponent<T>();
}
}  // namespace engine
