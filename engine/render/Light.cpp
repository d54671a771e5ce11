/*
 * Keeps the enabled lights in a shared registry, from which the main directional light is chosen.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Reflection.h"

namespace engine {

Light* Light::MainDirectional() {
  Light* first = nullptr;  // the first enabled
  // The registry's list has no useful order, so the smallest order number decides: of directional
  // lights numbered 7 and 3, the second wins.
  for (Light* l : EnabledRegistry<Light>::Get().Items())
    if (l->_type == ELightType::Directional && (!first || l->_registry.order < first->_registry.order)) first = l;
  return first;
}

const std::vector<Light*>& Light::All() { return EnabledRegistry<Light>::Get().Items(); }

void Light::OnEnable() { EnabledRegistry<Light>::Get().Add(this, _registry); }
void Light::OnDisable() { RemoveEnabled<Light>(_registry); }

void Light::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_type", _type);
  v("_color", _color);
  v("_intensity", _intensity);
  v("_shadows", _shadows);
  v("_shadowStrength", _shadowStrength);
}

}  // namespace engine
