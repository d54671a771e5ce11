#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/render/EnabledRegistry.h"

namespace engine {

enum class ELightType { Spot = 0, Directional = 1, Point = 2 };
enum class ELightShadows { None = 0, Hard = 1, Soft = 2 };
HN_ENUM_NAMES(ELightType, Spot, Directional, Point)
HN_ENUM_NAMES(ELightShadows, None, Hard, Soft)

// A light. The renderer lights the scene with one directional light (the first enabled one), which
// shines along its object's forward and can cast shadows through a shadow map; point and spot
// lights are kept but not drawn yet.
class Light : public Component {
  HN_TYPE(Light, Component)

  ELightType GetLightType() const { return _type; }
  void SetLightType(ELightType type) { _type = type; }
  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }
  float GetIntensity() const { return _intensity; }
  void SetIntensity(float intensity) { _intensity = intensity; }
  ELightShadows GetShadows() const { return _shadows; }
  void SetShadows(ELightShadows shadows) { _shadows = shadows; }
  // How dark shadows are: 0 none, 1 only ambient light in them.
  float GetShadowStrength() const { return _shadowStrength; }
  void SetShadowStrength(float strength) { _shadowStrength = strength; }

  // The directional light the renderer uses, or nullptr.
  static Light* MainDirectional();
  // The enabled lights of the current world, in no particular order.
  static const std::vector<Light*>& All();

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  ELightType _type = ELightType::Directional;
  Color _color{1.0f, 0.957f, 0.839f, 1.0f};
  float _intensity = 1.0f;
  ELightShadows _shadows = ELightShadows::Soft;
  float _shadowStrength = 1.0f;
  RegistrySlot _registry;
};

}  // namespace engine
