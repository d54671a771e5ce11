/*
 * Clears an animator's triggers by walking its parameter list, and judges from layer 0 whether an
 * animation still runs.
 */
#include "framework/extension/AnimatorExtension.h"

#include "engine/animation/Animator.h"

namespace framework {

void AnimatorExtension::ResetAllTrigger(engine::Animator& animator) {
  for (int i = 0, n = animator.GetParameterCount(); i < n; ++i) {
    const engine::AnimatorControllerParameter* p = animator.GetParameter(i);
    if (p && p->type == engine::EAnimatorControllerParameterType::Trigger) animator.ResetTrigger(p->nameHash);
  }
}

bool AnimatorExtension::IsPlaying(engine::Animator& animator) {
  engine::AnimatorStateInfo state = animator.GetCurrentAnimatorStateInfo(0);
  // A non-looping state at time 1.3 has ended, yet a transition on layer 0 still counts as
  // playing.
  return !(!state.loop && state.normalizedTime > 1.0f && !animator.IsInTransition(0));
}

}  // namespace framework
