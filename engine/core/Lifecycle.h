#pragma once
#include <cstddef>
#include <span>

namespace engine {

class Component;
class SceneObject;
class Object;
class Scene;

// The engine's bookkeeping of component lifecycles: which components are live (enabled and active
// in the hierarchy), which still wait for OnStart, and what is queued for destruction. Structural
// changes never happen in the middle of a walk: components disabled during a walk are skipped,
// components enabled during a walk join the next one, destruction queued with Destroy happens at
// the end of the frame.
class Lifecycle {
 public:
  // Brings one component's calls in line with its enabled flag and its object's activity.
  static void Sync(Component& component);
  // Recomputes activity in the hierarchy below `object` and runs the resulting calls.
  static void RefreshActive(SceneObject& object);
  static void Reparent(SceneObject& object, SceneObject* newParent);
  // For a tree built while suspended: sets activity from the parent down and runs the calls of
  // every component, object by object in hierarchy order.
  static void ActivateTree(SceneObject& root);

  static void DestroyImmediate(SceneObject& object);
  // Destroys several objects as DestroyImmediate does one after the other (the calls of each in
  // turn), in time linear in their number, however many share a parent or a scene.
  static void DestroyImmediate(std::span<SceneObject* const> objects);
  static void DestroyImmediate(Component& component);
  static void QueueDestroy(Object& object);
  static void FlushDestroyQueue();

  static void RunPendingStarts();
  static void CallPhysicsStep();
  static void CallUpdate();
  static void CallLateUpdate();
  static void BroadcastApplicationPause(bool paused);
  static void BroadcastApplicationQuit();

  // While building a scene, added components wait; Resume runs their calls tree by tree.
  static void Suspend();
  static void Resume();
  static bool IsSuspended();

  static std::size_t LiveCount();
  static void Reset();

  // Lifecycle calls, routine steps and engine walks run inside a call scope; memory of objects
  // destroyed meanwhile is freed when the outermost scope ends (their handles read none at once).
  class CallScope {
   public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
  };

 private:
  static void Compact();
  // The calls of a destruction and the handles' release; false when the object was already going.
  static bool Dismantle(SceneObject& object);
  static void EmptyGraveyard();
};

// Destroys an object or a component at the end of the frame (after `delaySeconds` of game time
// when given). Destroying a scene object destroys its children.
void Destroy(Object* object, float delaySeconds = 0.0f);
// Destroys at once, with OnDisable and OnDestroy.
void DestroyImmediate(Object* object);

}  // namespace engine
