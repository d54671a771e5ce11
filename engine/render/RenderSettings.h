#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/EnabledRegistry.h"

namespace engine {

// A scene's lighting environment, as the renderer reads it.
struct RenderEnvironment {
  Color ambientColor{0.45f, 0.47f, 0.52f, 1.0f};        // from above
  Color ambientGroundColor{0.30f, 0.28f, 0.26f, 1.0f};  // from below; normals between blend
  bool fog = false;
  EFogMode fogMode = EFogMode::Linear;
  Color fogColor{0.75f, 0.80f, 0.86f, 1.0f};
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  Color skyColor{0.36f, 0.58f, 0.86f, 1.0f};  // the sky at the zenith; the horizon takes the fog colour
  float shadowDistance = 40.0f;               // shadows are drawn up to this distance from the camera
};

// The lighting environment a scene file carries: ambient light, fog and the sky's colour. The
// renderer uses the one in the active scene, else the last one enabled, else the defaults.
class RenderSettings : public Component {
  HN_TYPE(RenderSettings, Component)

  const RenderEnvironment& GetEnvironment() const { return _environment; }
  void SetEnvironment(const RenderEnvironment& e) { _environment = e; }
  RenderEnvironment& Environment() { return _environment; }

  // The environment in force.
  static const RenderEnvironment& Current();

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderEnvironment _environment;
  RegistrySlot _registry;
};

}  // namespace engine
