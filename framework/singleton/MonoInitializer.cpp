/*
 * Runs a manager's initialisation and its request to outlive scene loads at most once each, by
 * setting a flag before doing the work.
 */
#include "framework/singleton/MonoInitializer.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"

namespace framework {

void MonoInitializer::Init() {
  if (_isInitialized) return;
  _isInitialized = true;
  InitCore();
}

void MonoInitializer::SetDontDestroy() {
  if (!_dontDestroy || _isSetDontDestroy) return;
  _isSetDontDestroy = true;
  engine::SceneManager::DontDestroyOnLoad(GetSceneObject());
}

void MonoInitializer::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  // Just the two settings are visited; the progress flags belong to the running instance.
  v("_dontDestroy", _dontDestroy);
  v("_initOnCreate", _initOnCreate);
}

}  // namespace framework
