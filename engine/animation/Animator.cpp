/*
 * Drives a controller's state machines on a transform hierarchy: timing, transitions, blending,
 * inverse kinematics and behaviour callbacks. Enabled animators sit in a per-world list, and one
 * pass over it calls Evaluate on them in turn. Bind turns the shared, immutable controller into
 * per-animator arrays indexed by slot, parameter, layer and state, and the public calls that need
 * those arrays go through it first. Evaluate then advances time and picks transitions for the
 * layers, samples and blends poses, writes transforms, solves limbs and updates behaviours, in
 * that order. Play and CrossFade only leave a request in the layer, which the next evaluation
 * picks up.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/animation/TwoBoneIK.h"
#include "engine/core/EngineSystems.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// The live animators of one world, which the world's Animation system updates in one batch. Made
// in a world when its first animator is enabled there. (Controllers and clips are process-wide
// immutable assets, shared by every world.)
struct AnimationSystem {
  // Holds null entries only between a removal made during a walk and the compaction that ends it;
  // `holes` counts them.
  std::vector<Animator*> animators;
  std::size_t holes = 0;
  bool walking = false;

  // The animator remembers its own index, so Remove needs no search. Code that moves an entry has
  // to update that index as well.
  void Add(Animator& a) {
    a._listIndex = static_cast<int>(animators.size());
    animators.push_back(&a);
  }
  void Remove(Animator& a) {
    if (a._listIndex < 0) return;
    auto i = static_cast<std::size_t>(a._listIndex);
    a._listIndex = -1;
    // Erasing here would shift entries under the running loop, so the slot is only blanked.
    if (walking) {
      animators[i] = nullptr;  // compacted after the walk
      ++holes;
      return;
    }
    // The last entry takes the freed place, which is constant time but does not keep the order:
    // removing index 1 of 4 moves entry 3 to index 1.
    animators[i] = animators.back();
    animators[i]->_listIndex = static_cast<int>(i);
    animators.pop_back();
  }
  void Run(float deltaTime) {
    Lifecycle::CallScope scope;
    walking = true;
    // Animators enabled during the walk join the next one.
    const std::size_t n = animators.size();
    // Walks by index because an animator enabled during Evaluate can make the vector reallocate,
    // which would invalidate iterators.
    for (std::size_t i = 0; i < n; ++i) {
      Animator* a = animators[i];
      if (!a) continue;
      // Caught per animator, so one that throws a standard exception does not keep the rest of the
      // world from animating this frame.
      try {
        a->Evaluate(deltaTime);
      } catch (const std::exception& e) {
        Log::Error("Animator on '{}' threw: {}", a->GetSceneObject().GetName(), e.what());
      }
    }
    walking = false;
    if (holes > 0) {
      // Slides the live entries down over the holes in their existing order and gives them their
      // new indices. With [A, null, C], C moves to index 1 and the list shrinks to 2.
      std::size_t w = 0;
      for (Animator* a : animators) {
        if (!a) continue;
        a->_listIndex = static_cast<int>(w);
        animators[w++] = a;
      }
      animators.resize(w);
      holes = 0;
    }
  }
};

namespace {
// Runs during static initialisation and hooks the batch into the Animation phase. It uses Find,
// not Get, so a world that has no animator list is simply skipped.
const bool PROVIDED = EngineSystems::Provide(ESystem::Animation, [](World& world) {
  if (AnimationSystem* system = world.Find<AnimationSystem>()) system->Run(Time::DeltaTime());
});
}  // namespace

namespace {

// Depth-first search that tests a child before its subtree and that subtree before the next
// sibling. With duplicate names the first in this order wins, so a match deep under the first
// child beats a direct second child. The root itself is not tested.
Transform* FindDescendant(Transform& root, std::string_view name) {
  for (int i = 0, n = root.ChildCount(); i < n; ++i) {
    Transform* c = root.GetChild(i);
    if (c->GetSceneObject().GetName() == name) return c;
    if (Transform* d = FindDescendant(*c, name)) return d;
  }
  return nullptr;
}

// q and -q are the same rotation. Picking the sign nearer the reference makes a component-wise
// blend take the short way round, and keeps it from passing close to zero, where normalising would
// be meaningless.
inline Quaternion Aligned(Quaternion q, Quaternion reference) {
  return Quaternion::Dot(q, reference) < 0.0f ? Quaternion(-q.x, -q.y, -q.z, -q.w) : q;
}

// Blends the channels of a slot some clip moves; the others hold the rig's pose on both sides, and
// are never written.
inline void Blend(BonePose& into, const BonePose& to, float w, const AnimatorSlot& slot) {
  if (slot.position) into.position = into.position + (to.position - into.position) * w;
  if (slot.scale) into.scale = into.scale + (to.scale - into.scale) * w;
  // A normalised linear blend rather than a slerp: it ends exactly on the two rotations at weights
  // 0 and 1, but its angular speed between them is not quite constant.
  if (slot.rotation) {
    Quaternion b = Aligned(to.rotation, into.rotation);
    Quaternion a = into.rotation;
    into.rotation = Quaternion::Normalize(
        {a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w, a.w + (b.w - a.w) * w});
  }
}

// Indexed by EAvatarIKGoal, so the rows must stay in that enum's order. SolveIK also relies on the
// first two rows being legs.
constexpr std::array<std::array<EHumanBodyBones, 3>, 4> LIMBS = {{
    {EHumanBodyBones::LeftUpperLeg, EHumanBodyBones::LeftLowerLeg, EHumanBodyBones::LeftFoot},
    {EHumanBodyBones::RightUpperLeg, EHumanBodyBones::RightLowerLeg, EHumanBodyBones::RightFoot},
    {EHumanBodyBones::LeftUpperArm, EHumanBodyBones::LeftLowerArm, EHumanBodyBones::LeftHand},
    {EHumanBodyBones::RightUpperArm, EHumanBodyBones::RightLowerArm, EHumanBodyBones::RightHand},
}};

}  // namespace

Animator::Animator() = default;

// Covers destruction while still listed; after OnDisable `_system` is already null and nothing is
// left to do.
Animator::~Animator() {
  if (_system) _system->Remove(*this);
}

// Only the controller and the speed are visited. The rest is runtime state that Bind can rebuild
// from the controller and the rig.
void Animator::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_controller", _controller);
  v("_speed", _speed);
}

// Re-enabling does not restart anything: unless the controller field changed, Bind returns early,
// so states, times and parameters go on from where they were.
void Animator::OnEnable() {
  // The world this animator's object lives in is the current one while its lifecycle runs.
  _system = &World::Current().Get<AnimationSystem>();
  _system->Add(*this);
  Bind();
}

void Animator::OnDisable() {
  if (_system) _system->Remove(*this);
  _system = nullptr;
}

// Holes are subtracted because the count can be asked for in the middle of a walk.
std::size_t Animator::LiveCount() {
  AnimationSystem* s = World::Current().Find<AnimationSystem>();
  return s ? s->animators.size() - s->holes : 0;
}

void Animator::UpdateAll(float deltaTime) { World::Current().Get<AnimationSystem>().Run(deltaTime); }

// `_bound` is dropped before binding. Otherwise a failed load would leave the previous controller
// in place, since Bind replaces it only when the field holds a loaded one.
void Animator::SetControllerPath(std::string_view path) {
  AnimatorController::RegisterLoader();
  _controller = AssetRef<AnimatorController>::Load(path, "_controller");
  _bound.reset();
  _bindTried = false;
  Bind();
}

// The asset field is cleared because Bind prefers it over `_bound`; left set, it would replace the
// controller given here at the next call.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  _controller = {};
  _bound = std::move(controller);
  _bindTried = false;
  Bind();
}

// The reference is to the member itself, so it shows a later controller change. Copy the pointer
// to hold on to this one.
const std::shared_ptr<const AnimatorController>& Animator::GetController() {
  Bind();
  return _bound;
}

bool Animator::IsBound() { return Bind(); }

// The states running until now get no OnStateExit. IK goals, look-at settings and the ids already
// warned about are kept.
void Animator::Rebind() {
  _bindTried = false;
  _entered = false;
  Bind();
}

// Cheap when nothing changed, so callers use it freely as a guard. A failed attempt is remembered
// too, which means the error is logged once and not every frame. A real bind starts afresh: layers
// return to their entry states, parameters to their defaults, and behaviours are created anew, so
// pointers into the earlier arrays are no longer valid.
bool Animator::Bind() {
  // A controller field read anew (a scene file, a copy) binds again.
  const bool fieldChanged = _controller && _controller.Get() != _bound.get();
  if (_bindTried && !fieldChanged) return _bound != nullptr;
  _bindTried = true;
  _entered = false;
  if (fieldChanged) _bound = _controller.Shared();
  if (!_bound) {
    if (!_controller.Path().empty())
      Log::Error("Animator on '{}': the controller \"{}\" could not be read; nothing animates",
                 GetSceneObject().GetName(), _controller.Path());
    return false;
  }
  const AnimatorController& c = *_bound;
  Transform& root = GetTransform();
  const auto& slots = c.Slots();
  _targets.assign(slots.size(), {});
  _defaults.assign(slots.size(), {});
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const CurveTarget& t = slots[i].target;
    Transform* found =
        t.bone != EHumanBodyBones::LastBone ? FindDescendant(root, HumanBodyBones::Name(t.bone)) : root.Find(t.path);
    // Only a missing path is worth a warning; a human bone the rig lacks just leaves its target
    // null, and later steps skip it.
    if (!found && t.bone == EHumanBodyBones::LastBone)
      Log::Warning("Animator on '{}': controller {} moves \"{}\", which is not below it", GetSceneObject().GetName(),
                   c.Source(), t.path);
    _targets[i] = found;
    // Taken from the transforms as they stand at this moment. This pose is what a slot falls back
    // to whenever the playing clip does not move it.
    if (found) _defaults[i] = {found->GetLocalPosition(), found->GetLocalRotation(), found->GetLocalScale()};
  }
  _pose = _defaults;
  _scratch = _defaults;
  _params.assign(c.Parameters().size(), {});
  for (std::size_t i = 0; i < _params.size(); ++i) {
    const AnimatorControllerParameter& p = c.Parameters()[i];
    // Triggers start unset whatever default the controller gives them.
    _params[i] = {p.defaultFloat, p.defaultInt, p.type == ETrigger ? false : p.defaultBool};
  }
  // Cursor arrays are sized for the clip with the most channels, so whichever clip a state plays
  // fits, and current and next arrays can be swapped freely.
  std::size_t channels = 0;
  for (const auto& clip : c.Clips())
    if (clip) channels = std::max(channels, clip->ChannelCount());
  _layers.assign(c.Layers().size(), {});
  _stateBase.assign(c.Layers().size(), 0);
  _behaviourRanges.clear();
  _behaviours.clear();
  for (std::size_t l = 0; l < c.Layers().size(); ++l) {
    const AnimatorControllerLayer& layer = c.Layers()[l];
    LayerRuntime& L = _layers[l];
    L.weight = l == 0 ? 1.0f : layer.defaultWeight;
    L.current = {layer.entry, 0.0f, 0.0f, true};
    L.output = _defaults;
    L.frozen = _defaults;
    L.currentCursors.assign(channels, 0);
    L.nextCursors.assign(channels, 0);
    // Ranges of all layers lie in one flat array. If layer 0 has 3 states, layer 1 starts at 3 and
    // its state 2 has range 5.
    _stateBase[l] = static_cast<int>(_behaviourRanges.size());
    for (const AnimatorState& s : layer.states) {
      int first = static_cast<int>(_behaviours.size());
      for (const std::string& type : s.behaviours) {
        const TypeInfo* info = TypeRegistry::Find(type);
        std::unique_ptr<StateMachineBehaviour> b = info && info->IsAssignableTo(StateMachineBehaviour::StaticType())
                                                       ? info->Create<StateMachineBehaviour>()
                                                       : nullptr;
        // An unknown type is logged and left out, so the state's range covers only the behaviours
        // that were really created.
        if (!b) {
          Log::Error(
              "animator controller {}: state \"{}\" names the behaviour \"{}\", which is no known behaviour type",
              c.Source(), s.name, type);
          continue;
        }
        _behaviours.push_back(std::move(b));
      }
      // Added even when the state has no behaviours, as an empty range; skipping it would shift
      // the states after it.
      _behaviourRanges.emplace_back(first, static_cast<int>(_behaviours.size()));
    }
  }
  // A plain pointer array beside the owning one, so that Behaviours can hand out a contiguous run
  // of raw pointers.
  _behaviourPointers.clear();
  for (auto& b : _behaviours) _behaviourPointers.push_back(b.get());
  return true;
}

// A parameter of the right id but another type counts as missing, so SetFloat on an int parameter
// warns and does nothing. The name serves only the message. The pointer returned is good until the
// next real bind.
Animator::Param* Animator::Find(int id, std::string_view name, EAnimatorControllerParameterType type) {
  if (!Bind()) return nullptr;
  int i = _bound->FindParameter(id);
  if (i >= 0 && _bound->Parameters()[static_cast<std::size_t>(i)].type == type)
    return &_params[static_cast<std::size_t>(i)];
  if (std::find(_warned.begin(), _warned.end(), id) == _warned.end()) {
    _warned.push_back(id);
    // Indexed by the parameter type's value, so the order must match that enum.
    static constexpr const char* TYPES[] = {"float", "int", "bool", "trigger"};
    std::string label = name.empty() ? "with id " + std::to_string(id) : "\"" + std::string(name) + "\"";
    Log::Warning("Animator on '{}': controller {} has no {} parameter {}", GetSceneObject().GetName(), _bound->Source(),
                 TYPES[static_cast<int>(type)], label);
  }
  return nullptr;
}

int Animator::GetParameterCount() { return Bind() ? static_cast<int>(_bound->Parameters().size()) : 0; }

const AnimatorControllerParameter* Animator::GetParameter(int index) {
  // GetParameterCount binds first and gives 0 when that fails, so this range check also covers the
  // unbound case.
  if (index < 0 || index >= GetParameterCount()) return nullptr;
  return &_bound->Parameters()[static_cast<std::size_t>(index)];
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  CrossFade(stateHash, 0.0f, layer, normalizedTime);
}

// There is one request per layer, so of several calls before an evaluation the last one wins. An
// unknown state leaves an earlier request standing.
void Animator::CrossFade(int stateHash, float durationSeconds, int layer, float normalizedTime) {
  if (!Bind()) return;
  int state = _bound->FindState(layer, stateHash);
  if (state < 0) {
    Log::Warning("Animator on '{}': controller {} has no state with id {} in layer {}", GetSceneObject().GetName(),
                 _bound->Source(), stateHash, layer);
    return;
  }
  LayerRuntime& L = _layers[static_cast<std::size_t>(layer)];
  L.pendingState = state;
  L.pendingDuration = std::max(0.0f, durationSeconds);
  L.pendingOffset = Mathf::Clamp01(normalizedTime);
}

int Animator::GetLayerCount() { return Bind() ? static_cast<int>(_layers.size()) : 0; }

float Animator::GetLayerWeight(int layer) {
  if (layer < 0 || layer >= GetLayerCount()) return 0.0f;
  return _layers[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= GetLayerCount()) return;  // the base layer always weighs 1
  _layers[static_cast<std::size_t>(layer)].weight = Mathf::Clamp01(weight);
}

// The parameter scales the state's own speed: a state speed of 2 with a parameter of 0.5 plays at
// 1.
float Animator::StateSpeed(const AnimatorState& s) const {
  float speed = s.speed;
  if (s.speedParameter >= 0) speed *= _params[static_cast<std::size_t>(s.speedParameter)].f;
  return speed;
}

// The time is not wrapped, so 5 seconds into a 2 second clip reads 2.5. A state without a clip
// counts as 1 second long, which makes its normalized time plain seconds and avoids a division by
// zero.
AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
  AnimatorStateInfo info;
  if (p.state < 0) return info;
  const AnimatorState& s = _bound->Layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(p.state)];
  info.shortNameHash = s.nameHash;
  info.fullPathHash = s.fullPathHash;
  info.length = s.clip >= 0 ? _bound->Clips()[static_cast<std::size_t>(s.clip)]->GetLength() : 1.0f;
  info.normalizedTime = p.time / info.length;
  info.speed = StateSpeed(s);
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
  if (layer < 0 || layer >= GetLayerCount()) return {};
  return Info(layer, _layers[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
  if (layer < 0 || layer >= GetLayerCount()) return {};
  const LayerRuntime& L = _layers[static_cast<std::size_t>(layer)];
  return L.inTransition ? Info(layer, L.next) : AnimatorStateInfo{};
}

// With a duration of 0 the progress reads 1. A behaviour can see that when it asks during the
// OnStateEnter of an immediate Play, since the layer is still in transition then.
AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) {
  if (layer < 0 || layer >= GetLayerCount()) return {};
  const LayerRuntime& L = _layers[static_cast<std::size_t>(layer)];
  if (!L.inTransition) return {};
  return {L.transitionDuration > 0.0f ? Mathf::Clamp01(L.transitionElapsed / L.transitionDuration) : 1.0f,
          L.transitionDuration};
}

bool Animator::IsInTransition(int layer) {
  if (layer < 0 || layer >= GetLayerCount()) return false;
  return _layers[static_cast<std::size_t>(layer)].inTransition;
}

// The bone's enum value is used directly as the slot index, so the human bones must be the
// controller's first slots, in enum order. SolveIK relies on the same layout.
Transform* Animator::GetBoneTransform(EHumanBodyBones bone) {
  auto i = static_cast<std::size_t>(bone);
  if (!Bind() || i >= static_cast<std::size_t>(HUMAN_BONE_COUNT)) return nullptr;
  return _targets[i].Get();
}

// Goals and weights set through these calls stay until they are set again; evaluation does not
// reset them. To release a limb, set its weight to 0.
void Animator::SetIKPosition(EAvatarIKGoal goal, Vector3 position) {
  _ik[static_cast<std::size_t>(goal)].position = position;
}
void Animator::SetIKPositionWeight(EAvatarIKGoal goal, float weight) {
  _ik[static_cast<std::size_t>(goal)].positionWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKRotation(EAvatarIKGoal goal, Quaternion rotation) {
  _ik[static_cast<std::size_t>(goal)].rotation = rotation;
}
void Animator::SetIKRotationWeight(EAvatarIKGoal goal, float weight) {
  _ik[static_cast<std::size_t>(goal)].rotationWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKHintPosition(EAvatarIKGoal goal, Vector3 position) {
  _ik[static_cast<std::size_t>(goal)].hint = position;
}
void Animator::SetIKHintWeight(EAvatarIKGoal goal, float weight) {
  _ik[static_cast<std::size_t>(goal)].hintWeight = Mathf::Clamp01(weight);
}
void Animator::SetLookAtPosition(Vector3 position) { _lookAtPosition = position; }
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float clampWeight) {
  _lookAtWeight = Mathf::Clamp01(weight);
  _lookAtBody = Mathf::Clamp01(bodyWeight);
  _lookAtHead = Mathf::Clamp01(headWeight);
  _lookAtClamp = Mathf::Clamp01(clampWeight);
}

// The result points into `_behaviourPointers`, so it lasts until the next real bind. For a state
// without behaviours the count is 0 and the pointer must not be read.
StateMachineBehaviour* const* Animator::Behaviours(int layer, int state, std::size_t& count) const {
  auto [first, end] = _behaviourRanges[static_cast<std::size_t>(_stateBase[static_cast<std::size_t>(layer)] + state)];
  count = static_cast<std::size_t>(end - first);
  return _behaviourPointers.data() + first;
}

// The state info is built only if some behaviour will receive it, and all of them get the same
// snapshot.
void Animator::EnterState(int layer, const Playing& p) {
  std::size_t n = 0;
  StateMachineBehaviour* const* b = Behaviours(layer, p.state, n);
  if (n == 0) return;
  AnimatorStateInfo info = Info(layer, p);
  for (std::size_t i = 0; i < n; ++i) b[i]->OnStateEnter(*this, info, layer);
}

void Animator::ExitState(int layer, const Playing& p) {
  std::size_t n = 0;
  StateMachineBehaviour* const* b = Behaviours(layer, p.state, n);
  if (n == 0) return;
  AnimatorStateInfo info = Info(layer, p);
  for (std::size_t i = 0; i < n; ++i) b[i]->OnStateExit(*this, info, layer);
}

void Animator::Step(int layer, Playing& p, float dt) {
  const AnimatorState& s = _bound->Layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(p.state)];
  const float delta = dt * StateSpeed(s);
  // Returning before `fresh` is cleared matters: a state entered while frozen still fires the
  // events at its start time on its first real step. Written as a negated test, it also stops a
  // NaN.
  if (!(delta > 0.0f)) return;  // frozen (or played backwards, which clips do not do)
  const float from = p.time;
  p.previous = p.time;
  p.time += delta;
  const bool fromStart = p.fresh;
  p.fresh = false;
  if (s.clip < 0) return;
  const AnimationClip& clip = *_bound->Clips()[static_cast<std::size_t>(s.clip)];
  clip.ForEachEventPassed(from, p.time, fromStart, s.loop,
                          [this](const AnimationEvent& e) { OnAnimationEvent.Raise(*this, e); });
}

// All conditions must hold, so a transition without any passes at once and rests on its exit time
// alone. Bools and triggers use If and IfNot.
bool Animator::Conditions(const AnimatorStateTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Param& p = _params[static_cast<std::size_t>(c.parameter)];
    const EAnimatorControllerParameterType type = _bound->Parameters()[static_cast<std::size_t>(c.parameter)].type;
    const float value = type == EInt ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case EAnimatorConditionMode::If:
        ok = p.b;
        break;
      case EAnimatorConditionMode::IfNot:
        ok = !p.b;
        break;
      case EAnimatorConditionMode::Greater:
        ok = value > c.threshold;
        break;
      case EAnimatorConditionMode::Less:
        ok = value < c.threshold;
        break;
      case EAnimatorConditionMode::Equals:
        // The threshold is a float, so it is rounded to the nearest integer first: 1.6 compares as
        // 2.
        ok = p.i == static_cast<int>(std::lround(c.threshold));
        break;
      case EAnimatorConditionMode::NotEqual:
        ok = p.i != static_cast<int>(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(int layer, const AnimatorStateTransition& t, const Playing& p) const {
  if (!t.hasExitTime) return true;
  const AnimatorStateInfo info = Info(layer, p);
  const float now = info.normalizedTime;
  // From 1 upwards the exit time counts whole plays, so 2.5 waits for two and a half loops.
  if (!info.loop || t.exitTime >= 1.0f) return now >= t.exitTime;
  // A looping state reaches an exit time below 1 in every loop: from that point to the loop's end,
  // or when a long frame stepped over it into the next loop.
  const float before = p.previous / info.length;
  // Say the exit time is 0.75 and a frame goes from 0.7 to 1.1. The fraction 0.1 is below 0.75,
  // but floor(0.35) = 0 is above floor(-0.05) = -1, so the crossing is still seen.
  return now - std::floor(now) >= t.exitTime || std::floor(now - t.exitTime) > std::floor(before - t.exitTime);
}

// Called only once the conditions and the exit time have both passed, so a trigger set early stays
// set until its transition can be taken. Parameters are shared by the layers: a trigger consumed
// by one layer is gone for those updated after it.
void Animator::Consume(const AnimatorStateTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (_bound->Parameters()[static_cast<std::size_t>(c.parameter)].type == ETrigger)
      _params[static_cast<std::size_t>(c.parameter)].b = false;
}

// Normally the new state's enter runs here and the old state's exit when the fade finishes, so the
// two overlap. `output` still holds the pose of the previous evaluation, because layers are
// sampled only after they are all updated.
void Animator::StartTransition(int layer, int state, float duration, float offset) {
  LayerRuntime& L = _layers[static_cast<std::size_t>(layer)];
  const AnimatorState& s = _bound->Layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
  const float length = s.clip >= 0 ? _bound->Clips()[static_cast<std::size_t>(s.clip)]->GetLength() : 1.0f;
  if (L.inTransition) {
    // Interrupted: the fade goes on from the pose as it is, the state faded into becomes the source.
    std::copy(L.output.begin(), L.output.end(), L.frozen.begin());
    L.sourceFrozen = true;
    if (!L.currentExited) ExitState(layer, L.current);
    L.current = L.next;
    // Cursors belong to the clip being played, so they move along with the state.
    L.currentCursors.swap(L.nextCursors);
    L.currentExited = false;
    L.inTransition = false;
  }
  // Compared after an interrupted fade has been folded in, so going again to the state that was
  // being faded into also counts as a transition into itself.
  if (state == L.current.state) {
    // Into itself: from the pose as it is, and the state's exit comes before its new enter.
    if (!L.sourceFrozen) std::copy(L.output.begin(), L.output.end(), L.frozen.begin());
    L.sourceFrozen = true;
    if (!L.currentExited) ExitState(layer, L.current);
    L.currentExited = true;
  }
  // The offset is a fraction of the state's length: 0.25 of a 2 second clip starts at 0.5 s.
  // `previous` starts at the same value, so no exit time appears to have been crossed before the
  // first step.
  L.next = {state, offset * length, offset * length, true};
  L.inTransition = true;
  L.transitionElapsed = 0.0f;
  L.transitionDuration = duration;
  EnterState(layer, L.next);
  // An immediate change is completed on the spot, so the old state's exit follows the new one's
  // enter and sampling sees only the new state.
  if (!(duration > 0.0f)) FinishTransition(layer);
}

// `currentExited` keeps a state faded into itself from getting its exit twice. Clearing
// `sourceFrozen` lets the promoted state be stepped and sampled again.
void Animator::FinishTransition(int layer) {
  LayerRuntime& L = _layers[static_cast<std::size_t>(layer)];
  if (!L.currentExited) ExitState(layer, L.current);
  L.current = L.next;
  L.currentCursors.swap(L.nextCursors);
  L.next = {};
  L.inTransition = false;
  L.sourceFrozen = false;
  L.currentExited = false;
  L.transitionElapsed = 0.0f;
  L.transitionDuration = 0.0f;
}

// Starts at most one transition per call. Time moves first, so a Play made by an OnAnimationEvent
// listener during this layer's steps is taken up in the same update.
void Animator::UpdateLayer(int layer, float dt) {
  LayerRuntime& L = _layers[static_cast<std::size_t>(layer)];
  const AnimatorControllerLayer& def = _bound->Layers()[static_cast<std::size_t>(layer)];
  // 1. Time.
  if (!L.sourceFrozen) Step(layer, L.current, dt);
  if (L.inTransition) {
    Step(layer, L.next, dt);
    if (dt > 0.0f) L.transitionElapsed += dt;
    if (L.transitionElapsed >= L.transitionDuration) FinishTransition(layer);
  }
  // 2. Transitions: a request from code first, then the controller's.
  if (L.pendingState >= 0) {
    int state = L.pendingState;
    // Cleared before the transition starts, because a behaviour's OnStateEnter may call Play
    // again; clearing it afterwards would lose that request.
    L.pendingState = -1;
    StartTransition(layer, state, L.pendingDuration, L.pendingOffset);
    return;
  }
  // During a fade, exit times of any-state transitions are measured on the state being faded into.
  // These transitions can interrupt a fade.
  const Playing& from = L.inTransition ? L.next : L.current;
  for (int index : def.anyState) {
    const AnimatorStateTransition& t = def.transitions[static_cast<std::size_t>(index)];
    // Without this check, an any-state transition on a bool that stays true would restart its
    // state in every evaluation.
    if (!t.canTransitionToSelf && (t.to == L.current.state || (L.inTransition && t.to == L.next.state))) continue;
    if (!Conditions(t) || !ExitTimeReached(layer, t, from)) continue;
    Consume(t);
    StartTransition(layer, t.to, t.duration, t.offset);
    return;
  }
  if (L.inTransition) return;  // a fade finishes before the state's own transitions are tried
  const AnimatorState& s = def.states[static_cast<std::size_t>(L.current.state)];
  // List order is priority: the first transition that passes wins, and triggers of the others stay
  // set.
  for (int index : s.transitions) {
    const AnimatorStateTransition& t = def.transitions[static_cast<std::size_t>(index)];
    if (!Conditions(t) || !ExitTimeReached(layer, t, L.current)) continue;
    Consume(t);
    StartTransition(layer, t.to, t.duration, t.offset);
    return;
  }
}

// Works out the layer's pose in `output`. It also runs for layers of weight 0, so their float
// curves still drive parameters.
void Animator::SampleLayer(int layer) {
  LayerRuntime& L = _layers[static_cast<std::size_t>(layer)];
  const AnimatorControllerLayer& def = _bound->Layers()[static_cast<std::size_t>(layer)];
  auto sample = [&](const Playing& p, std::vector<BonePose>& into, std::vector<std::uint32_t>& cursors,
                    float floatWeight) {
    // Starts from the rig's pose, so channels this clip does not move return to it instead of
    // keeping what another clip left there.
    std::copy(_defaults.begin(), _defaults.end(), into.begin());
    const AnimatorState& s = def.states[static_cast<std::size_t>(p.state)];
    if (s.clip < 0) return;
    const AnimationClip& clip = *_bound->Clips()[static_cast<std::size_t>(s.clip)];
    const float t = clip.ClipTime(p.time, s.loop);
    clip.SamplePose(t, s.loop, _bound->CurveSlots(s.clip).data(), into.data(), cursors.data());
    // Float curves drive the float parameters of their names.
    for (std::size_t i = 0; i < clip.Floats().size(); ++i) {
      int param = _bound->FindParameter(clip.Floats()[i].nameHash);
      if (param < 0 || _bound->Parameters()[static_cast<std::size_t>(param)].type != EFloat) continue;
      float& f = _params[static_cast<std::size_t>(param)].f;
      // The current state writes with weight 1 and the next one moves the value by the fade's
      // weight: 2 from the current, 4 from the next and 0.25 give 2.5. Transition conditions see
      // the result in the next evaluation.
      f += (clip.SampleFloat(i, t, s.loop) - f) * floatWeight;
    }
  };
  if (!L.inTransition) {
    sample(L.current, L.output, L.currentCursors, 1.0f);
    return;
  }
  // The fade is linear in time: 0.1 s into 0.4 s gives 0.25.
  const float w = L.transitionDuration > 0.0f ? Mathf::Clamp01(L.transitionElapsed / L.transitionDuration) : 1.0f;
  if (L.sourceFrozen)
    std::copy(L.frozen.begin(), L.frozen.end(), L.output.begin());
  else
    sample(L.current, L.output, L.currentCursors, 1.0f);
  sample(L.next, _scratch, L.nextCursors, w);
  const AnimatorSlot* slots = _bound->Slots().data();
  for (std::size_t i = 0, n = L.output.size(); i < n; ++i) Blend(L.output[i], _scratch[i], w, slots[i]);
}

// Values are compared with the transform itself, not with the last pose written, so changes made
// by the IK pass or other code are overwritten, while a bone already in place is not set again.
void Animator::WritePose() {
  const auto& slots = _bound->Slots();
  for (std::size_t i = 0, n = slots.size(); i < n; ++i) {
    Transform* t = _targets[i].Get();
    if (!t) continue;
    const AnimatorSlot& s = slots[i];
    const BonePose& p = _pose[i];
    if (s.position && !(t->GetLocalPosition() == p.position)) t->SetLocalPosition(p.position);
    if (s.rotation && !(t->GetLocalRotation() == p.rotation)) t->SetLocalRotation(p.rotation);
    if (s.scale && !(t->GetLocalScale() == p.scale)) t->SetLocalScale(p.scale);
  }
}

// Must follow WritePose, since it reads world positions of the animated bones. The event comes
// before the weights are looked at, so goals set by a listener apply in this same pass.
void Animator::SolveIK() {
  OnAnimatorIK.Raise(*this);
  if (_lookAtWeight > 0.0f) {
    // A clamp of 0.5 gives the head 90 degrees and the chest half of that, 45. The chest goes
    // first because turning it carries along a head below it.
    const float maxDegrees = 180.0f * (1.0f - _lookAtClamp);
    if (Transform* chest = _targets[static_cast<std::size_t>(EHumanBodyBones::Chest)].Get())
      TwoBoneIK::LookAt(*chest, _lookAtPosition, _lookAtWeight * _lookAtBody, maxDegrees * 0.5f);
    if (Transform* head = _targets[static_cast<std::size_t>(EHumanBodyBones::Head)].Get())
      TwoBoneIK::LookAt(*head, _lookAtPosition, _lookAtWeight * _lookAtHead, maxDegrees);
  }
  const Vector3 forward = GetTransform().Forward();
  for (std::size_t g = 0; g < _ik.size(); ++g) {
    const IKGoal& goal = _ik[g];
    if (!(goal.positionWeight > 0.0f) && !(goal.rotationWeight > 0.0f)) continue;
    Transform* upper = _targets[static_cast<std::size_t>(LIMBS[g][0])].Get();
    Transform* lower = _targets[static_cast<std::size_t>(LIMBS[g][1])].Get();
    Transform* end = _targets[static_cast<std::size_t>(LIMBS[g][2])].Get();
    // The whole limb is needed, even for a goal that only rotates the hand or foot.
    if (!upper || !lower || !end) continue;
    if (goal.positionWeight > 0.0f) {
      // Knees bend forwards, elbows backwards, unless the pose already bends them or a hint says.
      const Vector3 a = upper->GetPosition();
      Vector3 own = lower->GetPosition() - a;
      Vector3 along = (end->GetPosition() - a).Normalized();
      // Removes the part along the limb, leaving the direction in which the joint already sticks
      // out. With the limb along (0, -1, 0) and the joint at (0, -0.5, 0.1), that is (0, 0, 0.1),
      // so the pole is (0, 0, 1). Below about 0.001 units the limb counts as straight and the
      // default direction is used.
      own = own - along * Vector3::Dot(own, along);
      Vector3 pole = own.SqrMagnitude() > 1e-6f ? own.Normalized() : (g < 2 ? forward : forward * -1.0f);
      // The hint is a world point, turned into a direction from the upper joint. At weight 1 it
      // replaces the pole entirely.
      if (goal.hintWeight > 0.0f) pole = pole + ((goal.hint - a).Normalized() - pole) * goal.hintWeight;
      TwoBoneIK::Solve(*upper, *lower, *end, goal.position, goal.positionWeight, pole);
    }
    // Comes after the position solve, because turning the upper bones also turns the end bone and
    // would undo a rotation set earlier.
    if (goal.rotationWeight > 0.0f)
      end->SetRotation(Quaternion::Slerp(end->GetRotation(), goal.rotation, goal.rotationWeight));
  }
}

// A negative product of time and speed is treated as 0: the pose is still sampled and written, and
// transitions can still start, but no time passes.
void Animator::Evaluate(float deltaTime) {
  if (!Bind()) return;
  const float dt = deltaTime * _speed > 0.0f ? deltaTime * _speed : 0.0f;
  const int layers = static_cast<int>(_layers.size());
  // The entry states' enter waits for the first evaluation instead of running in Bind, which
  // getters and setters can trigger at any moment.
  if (!_entered) {
    _entered = true;
    for (int l = 0; l < layers; ++l) EnterState(l, _layers[static_cast<std::size_t>(l)].current);
  }
  // The layers are updated in order before any is sampled, so their transitions see none of this
  // evaluation's curve values.
  for (int l = 0; l < layers; ++l) UpdateLayer(l, dt);
  for (int l = 0; l < layers; ++l) {
    SampleLayer(l);
    LayerRuntime& L = _layers[static_cast<std::size_t>(l)];
    if (l == 0) {
      std::copy(L.output.begin(), L.output.end(), _pose.begin());
    } else if (L.weight > 0.0f) {
      // Higher layers override rather than add, and only on the slots listed for them. At weight
      // 0.5 a position of 1 below and 3 in the layer becomes 2, and the next layer blends over
      // that.
      for (int slot : _bound->Layers()[static_cast<std::size_t>(l)].slots) {
        const auto i = static_cast<std::size_t>(slot);
        Blend(_pose[i], L.output[i], L.weight, _bound->Slots()[i]);
      }
    }
  }
  WritePose();
  SolveIK();
  for (int l = 0; l < layers; ++l) {
    LayerRuntime& L = _layers[static_cast<std::size_t>(l)];
    std::size_t n = 0;
    StateMachineBehaviour* const* b = Behaviours(l, L.current.state, n);
    if (n > 0) {
      AnimatorStateInfo info = Info(l, L.current);
      for (std::size_t i = 0; i < n; ++i) b[i]->OnStateUpdate(*this, info, l);
    }
    // During a fade both states get their update, the current one first.
    if (L.inTransition) {
      b = Behaviours(l, L.next.state, n);
      if (n > 0) {
        AnimatorStateInfo info = Info(l, L.next);
        for (std::size_t i = 0; i < n; ++i) b[i]->OnStateUpdate(*this, info, l);
      }
    }
  }
}

}  // namespace engine
