#pragma once

namespace engine {
class Animator;
}

namespace framework {

// Helpers on animators.
class AnimatorExtension {
 public:
  // Resets every trigger parameter of the animator, so that none set earlier fires later.
  static void ResetAllTrigger(engine::Animator& animator);
  // The current state of layer 0 is still playing: false only when that state does not loop, has
  // played to its end (normalised time above 1) and layer 0 is not in a transition.
  static bool IsPlaying(engine::Animator& animator);
};

}  // namespace framework
