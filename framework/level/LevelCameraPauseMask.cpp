/*
 * Switches a camera's culling mask with the level state. The mask found at creation is kept as the
 * normal one, and Apply picks between it and _pauseMask on each state entered.
 */
#include "framework/level/LevelCameraPauseMask.h"

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "framework/level/LevelManager.h"

namespace framework {

void LevelCameraPauseMask::OnCreate() {
  _camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
  if (engine::Camera* camera = _camera.Get()) _defaultMask = camera->GetCullingMask();
}

void LevelCameraPauseMask::OnEnable() {
  // The event reports only later changes, so a component enabled during a pause has to read the
  // current state itself.
  Apply(LevelManager::Instance()->GetState());
  _stateEntered = LevelManager::OnStateEntered.Subscribe(this, &LevelCameraPauseMask::Apply);
}

void LevelCameraPauseMask::OnDisable() { _stateEntered.Reset(); }

void LevelCameraPauseMask::Apply(ELevelState state) {
  if (engine::Camera* camera = _camera.Get())
    camera->SetCullingMask(state == ELevelState::Pause ? _pauseMask : _defaultMask);
}

void LevelCameraPauseMask::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_pauseMask", _pauseMask);
  v("_camera", _camera);
}

}  // namespace framework
