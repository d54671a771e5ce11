#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Reflection.h"

namespace engine {

namespace {
std::vector<Light*>& Enabled() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

Light* Light::MainDirectional() {
  for (Light* l : Enabled())
    if (l->_type == ELightType::Directional) return l;
  return nullptr;
}

const std::vector<Light*>& Light::All() { return Enabled(); }

void Light::OnEnable() { Enabled().push_back(this); }
void Light::OnDisable() { std::erase(Enabled(), this); }

void Light::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_type", _type);
  v("_color", _color);
  v("_intensity", _intensity);
  v("_shadows", _shadows);
  v("_shadowStrength", _shadowStrength);
}

}  // namespace engine
