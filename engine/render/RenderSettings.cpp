/*
 * Chooses which enabled RenderSettings supplies the environment and exposes its values to field
 * visitors. OnEnable and OnDisable keep the registry that Current searches on each call, so a
 * change of active scene needs no notification.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"

namespace engine {

// The greatest registry order wins within each group, whatever order the items are visited in. An
// entry of order 3 in the active scene beats one of order 7 elsewhere. The result refers into the
// chosen component, so it should not be kept beyond that component's life.
const RenderEnvironment& RenderSettings::Current() {
  static const RenderEnvironment DEFAULTS;
  // The latest enabled in the active scene, else the latest enabled anywhere.
  const RenderSettings* inActive = nullptr;
  const RenderSettings* latest = nullptr;
  Scene* active = SceneManager::GetActiveScene();
  for (const RenderSettings* s : EnabledRegistry<RenderSettings>::Get().Items()) {
    if (!latest || s->_registry.order > latest->_registry.order) latest = s;
    if (s->GetSceneObject().GetScene() == active && (!inActive || s->_registry.order > inActive->_registry.order))
      inActive = s;
  }
  if (inActive) return inActive->_environment;
  return latest ? latest->_environment : DEFAULTS;
}

void RenderSettings::OnEnable() { EnabledRegistry<RenderSettings>::Get().Add(this, _registry); }
void RenderSettings::OnDisable() { RemoveEnabled<RenderSettings>(_registry); }

void RenderSettings::Fields(FieldVisitor& v) {
  Component::Fields(v);
  RenderEnvironment& e = _environment;
  v("_ambientColor", e.ambientColor);
  v("_ambientGroundColor", e.ambientGroundColor);
  v("_fog", e.fog);
  v("_fogMode", e.fogMode);
  v("_fogColor", e.fogColor);
  v("_fogDensity", e.fogDensity);
  v("_fogStartDistance", e.fogStartDistance);
  v("_fogEndDistance", e.fogEndDistance);
  v("_skyColor", e.skyColor);
  v("_shadowDistance", e.shadowDistance);
}

}  // namespace engine
