/*
 * Connects a component to its scene object, the lifecycle lists and the routine scheduler. Name
 * and transform come from the scene object, a change of the enabled flag goes to Lifecycle, and
 * the base per-frame bodies remove the component from their own phase.
 */
#include "engine/core/Component.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace engine {

Component::~Component() = default;

// Needs _sceneObject to be set; it is still null while the component is being constructed.
Transform& Component::GetTransform() const { return _sceneObject->GetTransform(); }
const std::string& Component::GetName() const { return _sceneObject->GetName(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  // The flag is stored before Sync, which is given only the component and not the new state.
  _enabled = enabled;
  Lifecycle::Sync(*this);
}

void Component::Fields(FieldVisitor& visitor) { (void)visitor; }

// Reached only by components that do not override the call.
void Component::OnUpdate() { Lifecycle::LeavePhase(*this, ELifecyclePhase::Update); }
void Component::OnLateUpdate() { Lifecycle::LeavePhase(*this, ELifecyclePhase::LateUpdate); }
void Component::OnPhysicsStep() { Lifecycle::LeavePhase(*this, ELifecyclePhase::PhysicsStep); }
void Component::OnApplicationPause(bool paused) {
  (void)paused;
  Lifecycle::LeavePhase(*this, ELifecyclePhase::ApplicationPause);
}
void Component::OnApplicationQuit() { Lifecycle::LeavePhase(*this, ELifecyclePhase::ApplicationQuit); }

// Passes this component as the owner, the key by which StopAllRoutines finds its routines.
RoutineHandle Component::StartRoutine(Routine routine) { return Routines::Start(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { Routines::Stop(handle); }
void Component::StopAllRoutines() { Routines::StopAllOwnedBy(*this); }

}  // namespace engine
