#include "engine/core/Component.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return _sceneObject->GetTransform(); }
const std::string& Component::GetName() const { return _sceneObject->GetName(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  Lifecycle::Sync(*this);
}

void Component::Fields(FieldVisitor& visitor) { (void)visitor; }

RoutineHandle Component::StartRoutine(Routine routine) { return Routines::Start(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { Routines::Stop(handle); }
void Component::StopAllRoutines() { Routines::StopAllOwnedBy(*this); }

}  // namespace engine
