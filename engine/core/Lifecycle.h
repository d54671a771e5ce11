#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class Object;
class Scene;

// The per-frame and broadcast calls a component can take part in. Each has its own list of live
// components, in the order they were enabled; a component is in a list only while it is live and
// uses that call.
enum class ELifecyclePhase : std::uint8_t { PhysicsStep, Update, LateUpdate, ApplicationPause, ApplicationQuit };
inline constexpr std::size_t LIFECYCLE_PHASES = 5;

// The engine's bookkeeping of component lifecycles: which components are live (enabled and active
// in the hierarchy), which of them take part in each phase, which still wait for OnStart, and what
// is queued for destruction. Structural changes never happen in the middle of a walk: components
// disabled during a walk are skipped, components enabled during a walk join the next one,
// destruction queued with Destroy happens at the end of the frame.
//
// Destroying and disabling cost O(1) each: they leave holes in the phase lists (and destroyed
// objects leave dead entries in their parent's child list), which are closed up in one pass after
// a walk, when the holes pass half of a list, or when the child list is next read.
class Lifecycle {
 public:
  // Brings one component's calls in line with its enabled flag and its object's activity.
  static void Sync(Component& component);
  // Recomputes activity in the hierarchy below `object` and runs the resulting calls.
  static void RefreshActive(SceneObject& object);
  static void Reparent(SceneObject& object, SceneObject* newParent);
  // For trees built while suspended: sets activity from the parent down and runs the calls of every
  // component, by execution order and in hierarchy order (trees in the order given) among equals.
  static void ActivateTree(SceneObject& root);
  static void ActivateTrees(std::span<SceneObject* const> roots);

  static void DestroyImmediate(SceneObject& object);
  // Destroys several objects as DestroyImmediate does one after the other (the calls of each in
  // turn); objects already destroyed by an earlier one's calls are passed over.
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

  // Live components (enabled and active in the hierarchy).
  static std::size_t LiveCount();
  // Live components that take part in `phase`. A component leaves a phase it does not use after
  // its first call, for good.
  static std::size_t PhaseCount(ELifecyclePhase phase);
  // Takes `component` out of `phase` for good (the default bodies of the phase calls do this).
  static void LeavePhase(Component& component, ELifecyclePhase phase);
  static void Reset();

  // Moves the dead entries of a child or root list to the graveyard (called by the lists' readers).
  static void Sweep(std::vector<std::unique_ptr<SceneObject>>& list, std::size_t& dead);

  // Lifecycle calls, routine steps, engine walks, whole frames and scene loads run inside a call
  // scope; memory of objects destroyed meanwhile is freed when the outermost scope of that world
  // ends (their handles read none at once).
  class CallScope {
   public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    void* _state;  // of the world current when the scope opened
  };

 private:
  static void MarkDead(SceneObject& object);
};

// Destroys an object or a component at the end of the frame (after `delaySeconds` of game time
// when given). Destroying a scene object destroys its children.
void Destroy(Object* object, float delaySeconds = 0.0f);
// Destroys at once, with OnDisable and OnDestroy.
void DestroyImmediate(Object* object);

}  // namespace engine
