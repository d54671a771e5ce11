#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Lifecycle.h"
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
//                OnCreate and OnEnable component by component in execution order, file order
//                breaking ties)
//   OnEnable     each time it becomes enabled-and-active (right after OnCreate the first time)
//   OnStart      once, before its first OnPhysicsStep or OnUpdate
//   OnPhysicsStep, OnUpdate, OnLateUpdate   each fixed step / frame / frame after animation
//   OnDisable    each time it stops being enabled-and-active (also before OnDestroy)
//   OnDestroy    once, when destroyed, if OnCreate ran
//
// A component takes part only in the per-frame calls it overrides: the base bodies of OnPhysicsStep,
// OnUpdate, OnLateUpdate, OnApplicationPause and OnApplicationQuit take the component out of that
// call's list the first time they run, for good, so a component without them costs nothing per
// frame. An override must not call the base body.
//
// Within each per-frame call (and OnStart, and the calls of a scene or copy coming up) components
// run by their type's execution order, ascending, then in the order they were enabled (for a scene,
// its file order). A type that must run before or after others says so by overriding
// ExecutionOrder; the rest are at 0.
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

  // The type's place among components within a lifecycle call: lower runs first. A constant of the
  // type (it is read once per component) within -32768..32767; 0 unless the type declares otherwise.
  virtual int ExecutionOrder() const { return 0; }

  // Runs `routine` until its first wait, then on from the player loop. It stops when this
  // component is destroyed or its object is deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  virtual void OnApplicationPause(bool paused);
  virtual void OnApplicationQuit();

 protected:
  Component() = default;

  // Takes this component out of `phase` for good, ahead of its first call (for components known to
  // override the call without needing it, or to skip even the first call; callable from a
  // constructor).
  void SkipPhase(ELifecyclePhase phase) { Lifecycle::LeavePhase(*this, phase); }

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate();
  virtual void OnLateUpdate();
  virtual void OnPhysicsStep();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Lifecycle;
  friend class Transform;
  friend struct RoutineCount;
  friend struct LifecycleLists;

  static constexpr std::uint8_t ALL_PHASES = (1u << LIFECYCLE_PHASES) - 1;

  // The flags first: they fill the end of Object's bytes, so that the walks read them from the
  // object's first cache line and a component is no bigger for its execution order.
  bool _enabled = true;
  bool _receivesCalls = true;
  bool _created = false;
  bool _live = false;
  bool _started = false;
  bool _destroying = false;
  std::uint8_t _phases = ALL_PHASES;  // the phases it may use; a bit once cleared stays cleared
  SceneObject* _sceneObject = nullptr;
  std::int32_t _phaseSlots[LIFECYCLE_PHASES] = {-1, -1, -1, -1, -1};  // its place in each phase's bucket
  int _routineCount = 0;
  std::int16_t _executionOrder = 0;  // ExecutionOrder(), clamped to 16 bits, once _orderRead
  bool _orderRead = false;
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <typename T>
T* Component::GetComponent() const {
  return _sceneObject->GetComponent<T>();
}
}  // namespace engine
