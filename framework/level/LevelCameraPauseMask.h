#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"
#include "framework/level/ELevelState.h"

namespace engine {
class Camera;
}

namespace framework {

// While the level is paused the camera on this object draws only the layers of `_pauseMask`
// (the first layer by default); in every other state it draws what it drew when this was made.
class LevelCameraPauseMask : public engine::Component {
  HN_TYPE(LevelCameraPauseMask, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(ELevelState state);

  int _pauseMask = 1;
  engine::Ref<engine::Camera> _camera;
  int _defaultMask = -1;
  engine::EventSubscription _stateEntered;
};

}  // namespace framework
