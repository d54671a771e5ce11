#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/TypeInfo.h"

namespace engine {

void RegisterAnimationTypes() {
  TypeRegistry::Register<Animator>();
  // AssetRef<AnimatorController> and AssetRef<AnimationClip> fields: "Cowboy" is
  // animation/Cowboy.json, "Cowboy_Idle" animation/clips/Cowboy_Idle.json.
  AnimatorController::RegisterLoader();
}

}  // namespace engine
