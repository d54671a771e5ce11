#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class Transform;
struct AnimationSystem;

// What an animator reports of a state of one layer.
struct AnimatorStateInfo {
  int shortNameHash = 0;
  int fullPathHash = 0;
  float normalizedTime = 0.0f;  // whole loops plus the part of the current one; past 1 when a clamped state ended
  float length = 0.0f;          // seconds of one play at speed 1
  float speed = 1.0f;
  bool loop = false;
  bool IsName(std::string_view name) const {
    int h = StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
  }
};

struct AnimatorTransitionInfo {
  float normalizedTime = 0.0f;  // 0 at the start of the cross-fade, 1 at its end
  float duration = 0.0f;        // seconds
};

enum class EAvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

// Plays an animator controller on the object's hierarchy. Every frame, in the player loop's
// Animation phase (after OnUpdate, before OnLateUpdate), each live animator of the world in turn:
//   1. moves its states' time on by the frame time times `speed` (0 freezes pose and time) and fires
//      the clip events passed;
//   2. ends a cross-fade whose duration is over, then takes the first transition whose conditions
//      hold (consuming its triggers), so a trigger set in OnUpdate is acted on in the same frame;
//   3. samples the clips, blends cross-fades and layers, and writes the local transforms;
//   4. runs the IK pass: OnAnimatorIK listeners set goals, then look-at, feet and hands are solved;
//   5. runs the states' behaviours' updates.
// So OnLateUpdate sees the final pose, and what it changes on a bone is what renders that frame
// and is replaced by the next frame's pose (nothing adds up).
//
// The rig: the human bones are the descendants named like them (HumanBodyBones); curves naming a
// path move the transform at that path below the animator.
class Animator final : public Component {
  HN_TYPE(Animator, Component)

  Animator();
  ~Animator() override;

  // The controller: an asset read once through the asset cache ("Cowboy" is
  // animation/Cowboy.json), or one made in code.
  const std::string& GetControllerPath() const { return _controller.Path(); }
  void SetControllerPath(std::string_view path);
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& GetController();
  // False when there is no usable controller.
  bool IsBound();

  float GetSpeed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  // Parameters, by name or by StringToHash(name). Setting or reading one the controller lacks
  // logs one warning per name and changes nothing.
  void SetTrigger(int id) {
    if (Param* p = Find(id, {}, ETrigger)) p->b = true;
  }
  void SetTrigger(std::string_view name) {
    if (Param* p = Find(StringToHash(name), name, ETrigger)) p->b = true;
  }
  void ResetTrigger(int id) {
    if (Param* p = Find(id, {}, ETrigger)) p->b = false;
  }
  void ResetTrigger(std::string_view name) {
    if (Param* p = Find(StringToHash(name), name, ETrigger)) p->b = false;
  }
  void SetFloat(int id, float value) {
    if (Param* p = Find(id, {}, EFloat)) p->f = value;
  }
  void SetFloat(std::string_view name, float value) {
    if (Param* p = Find(StringToHash(name), name, EFloat)) p->f = value;
  }
  float GetFloat(int id) {
    Param* p = Find(id, {}, EFloat);
    return p ? p->f : 0.0f;
  }
  float GetFloat(std::string_view name) {
    Param* p = Find(StringToHash(name), name, EFloat);
    return p ? p->f : 0.0f;
  }
  void SetBool(int id, bool value) {
    if (Param* p = Find(id, {}, EBool)) p->b = value;
  }
  void SetBool(std::string_view name, bool value) {
    if (Param* p = Find(StringToHash(name), name, EBool)) p->b = value;
  }
  bool GetBool(int id) {
    Param* p = Find(id, {}, EBool);
    return p && p->b;
  }
  bool GetBool(std::string_view name) {
    Param* p = Find(StringToHash(name), name, EBool);
    return p && p->b;
  }
  void SetInteger(int id, int value) {
    if (Param* p = Find(id, {}, EInt)) p->i = value;
  }
  void SetInteger(std::string_view name, int value) {
    if (Param* p = Find(StringToHash(name), name, EInt)) p->i = value;
  }
  int GetInteger(int id) {
    Param* p = Find(id, {}, EInt);
    return p ? p->i : 0;
  }
  int GetInteger(std::string_view name) {
    Param* p = Find(StringToHash(name), name, EInt);
    return p ? p->i : 0;
  }
  // A trigger set and not yet consumed by a transition.
  bool IsTriggerSet(int id) {
    Param* p = Find(id, {}, ETrigger);
    return p && p->b;
  }
  int GetParameterCount();
  const AnimatorControllerParameter* GetParameter(int index);

  // Goes to a state at the next evaluation (this frame's Animation phase when called before it):
  // at once, or cross-fading over `durationSeconds`. `normalizedTime` is where the state starts.
  void Play(int stateHash, int layer = 0, float normalizedTime = 0.0f);
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f) {
    Play(StringToHash(state), layer, normalizedTime);
  }
  void CrossFade(int stateHash, float durationSeconds, int layer = 0, float normalizedTime = 0.0f);
  void CrossFade(std::string_view state, float durationSeconds, int layer = 0, float normalizedTime = 0.0f) {
    CrossFade(StringToHash(state), durationSeconds, layer, normalizedTime);
  }

  int GetLayerCount();
  float GetLayerWeight(int layer);
  void SetLayerWeight(int layer, float weight);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0);
  // The state being faded into; all zero when not in a transition.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0);
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer = 0);
  bool IsInTransition(int layer = 0);

  // Back to the entry states and the parameters' defaults, the rig read again.
  void Rebind();

  // The transform of a human bone, or nullptr when the rig has none.
  Transform* GetBoneTransform(EHumanBodyBones bone);

  // Goals of the IK pass; a weight of 0 (the default) leaves the animated pose.
  void SetIKPosition(EAvatarIKGoal goal, Vector3 position);
  void SetIKPositionWeight(EAvatarIKGoal goal, float weight);
  void SetIKRotation(EAvatarIKGoal goal, Quaternion rotation);
  void SetIKRotationWeight(EAvatarIKGoal goal, float weight);
  // A world direction the elbow or knee bends towards (from the shoulder or hip) with a weight.
  void SetIKHintPosition(EAvatarIKGoal goal, Vector3 position);
  void SetIKHintWeight(EAvatarIKGoal goal, float weight);
  void SetLookAtPosition(Vector3 position);
  // `bodyWeight` turns the chest, `headWeight` the head; `clampWeight` 0 lets them turn freely, 1
  // not at all (0.5: up to 90 degrees).
  void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float clampWeight = 0.5f);

  // Raised in the IK pass before the goals are solved, with the animated pose in place.
  Event<Animator&> OnAnimatorIK;
  // Raised for every clip event passed (from the current and the faded-into state).
  Event<Animator&, const AnimationEvent&> OnAnimationEvent;

  // Evaluates this animator now by `deltaTime` seconds (scaled by `speed`), as the Animation phase
  // does; for tools and tests that drive one animator by hand.
  void Evaluate(float deltaTime);

  void Fields(FieldVisitor& visitor) override;

  // The world's animators, updated by the Animation phase in one batch; for benchmarks.
  static void UpdateAll(float deltaTime);
  static std::size_t LiveCount();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct AnimationSystem;
  struct Param {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  static constexpr auto EFloat = EAnimatorControllerParameterType::Float;
  static constexpr auto EInt = EAnimatorControllerParameterType::Int;
  static constexpr auto EBool = EAnimatorControllerParameterType::Bool;
  static constexpr auto ETrigger = EAnimatorControllerParameterType::Trigger;

  struct Playing {
    int state = -1;
    float time = 0.0f;      // seconds of clip time since it started
    float previous = 0.0f;  // the time before the last step
    bool fresh = true;      // not stepped yet: events at its start time still fire
  };
  struct LayerRuntime {
    Playing current;
    Playing next;
    bool inTransition = false;
    bool sourceFrozen = false;   // the fade starts from a held pose (an interrupted fade, or a state into itself)
    bool currentExited = false;  // the current state's exit already ran (a state faded into itself)
    float transitionElapsed = 0.0f;
    float transitionDuration = 0.0f;
    float weight = 1.0f;
    int pendingState = -1;
    float pendingDuration = 0.0f;
    float pendingOffset = 0.0f;
    std::vector<BonePose> frozen;  // the held pose of a fade
    std::vector<BonePose> output;  // this layer's pose of the last evaluation
    // Where the current and the next state's clips found their keys last (AnimationClip::SamplePose).
    std::vector<std::uint32_t> currentCursors;
    std::vector<std::uint32_t> nextCursors;
  };
  struct IKGoal {
    Vector3 position;
    Quaternion rotation;
    Vector3 hint;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    float hintWeight = 0.0f;
  };

  bool Bind();
  // The parameter of that id and type, or nullptr after one warning per id.
  Param* Find(int id, std::string_view name, EAnimatorControllerParameterType type);
  AnimatorStateInfo Info(int layer, const Playing& p) const;
  float StateSpeed(const AnimatorState& s) const;
  void Step(int layer, Playing& p, float dt);
  bool Conditions(const AnimatorStateTransition& t) const;
  bool ExitTimeReached(int layer, const AnimatorStateTransition& t, const Playing& p) const;
  void Consume(const AnimatorStateTransition& t);
  void StartTransition(int layer, int state, float duration, float offset);
  void FinishTransition(int layer);
  void EnterState(int layer, const Playing& p);
  void ExitState(int layer, const Playing& p);
  void UpdateLayer(int layer, float dt);
  void SampleLayer(int layer);
  void WritePose();
  void SolveIK();
  StateMachineBehaviour* const* Behaviours(int layer, int state, std::size_t& count) const;

  // Per-scene fields.
  AssetRef<AnimatorController> _controller;
  float _speed = 1.0f;

  std::shared_ptr<const AnimatorController> _bound;
  bool _bindTried = false;
  std::vector<Ref<Transform>> _targets;  // per slot
  std::vector<BonePose> _defaults;       // the rig's pose at bind, per slot
  std::vector<BonePose> _pose;           // the blended pose
  std::vector<BonePose> _scratch;
  std::vector<Param> _params;
  std::vector<LayerRuntime> _layers;
  std::vector<int> _stateBase;                        // per layer, the index of its first state in _behaviourRanges
  std::vector<std::pair<int, int>> _behaviourRanges;  // per state: [first, end) into _behaviours
  std::vector<std::unique_ptr<StateMachineBehaviour>> _behaviours;
  std::vector<StateMachineBehaviour*> _behaviourPointers;
  std::vector<int> _warned;
  std::array<IKGoal, 4> _ik{};
  Vector3 _lookAtPosition;
  float _lookAtWeight = 0.0f, _lookAtBody = 0.0f, _lookAtHead = 1.0f, _lookAtClamp = 0.5f;
  int _listIndex = -1;
  AnimationSystem* _system = nullptr;  // the world's animator list this one is in
  bool _entered = false;               // the layers' first states have had their enter
};

}  // namespace engine
