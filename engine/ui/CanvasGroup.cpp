/*
 * Answers opacity, interaction and raycast questions for an object by walking from it up through
 * its parents and combining the enabled groups on the way. Switching a group on or off marks the
 * structure as changed, so canvases collect their groups again; a new alpha needs no mark, as
 * canvases compare it on each update.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Mathf.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
template <typename F>
void ForEachGroup(const SceneObject& object, F f) {
  for (const SceneObject* o = &object; o; o = o->GetParent()) {
    for (const auto& c : o->Components()) {
      auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (!g || !g->IsActiveAndEnabled()) continue;
      // A group that ignores its parents is still counted itself before the walk ends.
      if (!f(*g) || g->GetIgnoreParentGroups()) return;
    }
  }
}
}  // namespace

void CanvasGroup::SetAlpha(float a) { _alpha = Mathf::Clamp01(a); }

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    alpha *= g._alpha;
    // Opacity needs every group up to the end of the walk, so it never stops early.
    return true;
  });
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    allowed = allowed && g._interactable;
    // One group that forbids it settles the answer, so the walk stops there.
    return allowed;
  });
  return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    allowed = allowed && g._blocksRaycasts;
    return allowed;
  });
  return allowed;
}

void CanvasGroup::OnEnable() {
  UiSystem::Install();
  UiSystem::MarkStructureChanged();
}
void CanvasGroup::OnDisable() { UiSystem::MarkStructureChanged(); }

void CanvasGroup::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_alpha", _alpha);
  v("_interactable", _interactable);
  v("_blocksRaycasts", _blocksRaycasts);
  v("_ignoreParentGroups", _ignoreParentGroups);
}

}  // namespace engine
