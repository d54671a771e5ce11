#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {
std::vector<RenderSettings*>& Enabled() {
  static std::vector<RenderSettings*> settings;
  return settings;
}
}  // namespace

const RenderEnvironment& RenderSettings::Current() {
  static const RenderEnvironment DEFAULTS;
  const auto& all = Enabled();
  if (all.empty()) return DEFAULTS;
  Scene* active = SceneManager::GetActiveScene();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->GetSceneObject().GetScene() == active) return (*it)->_environment;
  return all.back()->_environment;
}

void RenderSettings::OnEnable() { Enabled().push_back(this); }
void RenderSettings::OnDisable() { std::erase(Enabled(), this); }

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
