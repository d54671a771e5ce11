/*
 * Reports a structure change to the UI system whenever the mask is switched on or off.
 */
#include "engine/ui/RectMask.h"

#include "engine/ui/UiSystem.h"

namespace engine {

void RectMask::OnEnable() {
  UiSystem::Install();
  UiSystem::MarkStructureChanged();
}
void RectMask::OnDisable() { UiSystem::MarkStructureChanged(); }

}  // namespace engine
