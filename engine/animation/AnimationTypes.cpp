#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/core/TypeInfo.h"

namespace engine {

void RegisterAnimationTypes() { TypeRegistry::Register<Animator>(); }

}  // namespace engine
