#pragma once
#include "engine/core/TypeInfo.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

// Code run by a state of an animator controller: the controller names the behaviour's type, the
// animator makes one instance per state from the type registry when it binds the controller.
// OnStateEnter runs when a transition into the state starts (or the state is played), OnStateUpdate
// each frame the state is current or being faded into (after the pose is written), OnStateExit
// when a transition out of it ends. Across a cross-fade from A to B: B enter, then A and B updates
// while fading, then A exit.
class StateMachineBehaviour {
  HN_ROOT_TYPE(StateMachineBehaviour)

  virtual ~StateMachineBehaviour() = default;

  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {
    (void)animator, (void)state, (void)layerIndex;
  }
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {
    (void)animator, (void)state, (void)layerIndex;
  }
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {
    (void)animator, (void)state, (void)layerIndex;
  }
};

}  // namespace engine
