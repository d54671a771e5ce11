#pragma once
#include "engine/core/Component.h"
#include "engine/navigation/NavMeshBuildSettings.h"

namespace engine {

// The bake settings of a scene. The bake takes those of the first enabled surface it finds, and
// the defaults of NavMeshBuildSettings in a scene without one. It does nothing at run time.
class NavMeshSurface : public Component {
  HN_TYPE(NavMeshSurface, Component)

  const NavMeshBuildSettings& GetSettings() const { return _settings; }
  void SetSettings(const NavMeshBuildSettings& settings) { _settings = settings; }

  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v("_settings", _settings);
  }

 private:
  NavMeshBuildSettings _settings;
};

}  // namespace engine
