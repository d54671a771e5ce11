#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

enum class EAnimatorControllerParameterType { Float, Int, Bool, Trigger };
enum class EAnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorControllerParameter {
  std::string name;
  int nameHash = 0;
  EAnimatorControllerParameterType type = EAnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  EAnimatorConditionMode mode = EAnimatorConditionMode::If;
  int parameter = -1;  // index into the controller's parameters
  float threshold = 0.0f;
};

struct AnimatorStateTransition {
  int from = -1;  // state index in the layer; -1 for a transition from any state
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised time of the source state
  float duration = 0.0f;  // seconds of cross-fade
  float offset = 0.0f;    // normalised time the destination starts at
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  int fullPathHash = 0;  // "Layer.State"
  int clip = -1;         // index into the controller's clips; -1 plays nothing
  float speed = 1.0f;
  int speedParameter = -1;  // a float parameter multiplying the speed
  bool loop = true;
  std::vector<std::string> behaviours;  // type names of the state's behaviours
  std::vector<int> transitions;         // the layer's transitions leaving it, in the order they are tried
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 1.0f;
  int entry = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> transitions;
  std::vector<int> anyState;  // transitions from any state, in the order they are tried
  std::vector<int> slots;     // the pose slots this layer's clips move
};

// What a pose slot moves and which of its channels some clip of the controller animates.
struct AnimatorSlot {
  CurveTarget target;
  bool position = false;
  bool rotation = false;
  bool scale = false;
};

// An animator controller: parameters with defaults, layers of states and transitions, the clips the
// states play. Immutable once read, shared by every animator that uses it.
//
// File (assets/animation/<name>.json; an animator's "_controller" field names it as an asset):
//   {"name": "Cowboy",
//    "parameters": [{"name": "Aim", "type": "trigger"}, {"name": "Pace", "type": "float", "default": 1}],
//    "clips": {"Inline": {...a clip document...}},          optional clips kept in the file itself
//    "layers": [{"name": "Base", "weight": 1, "entry": "Idle",
//      "states": [{"name": "Idle", "clip": "Cowboy_Idle", "speed": 1, "speedParameter": "Pace",
//                  "loop": true, "behaviours": ["SomeBehaviour"]}],
//      "transitions": [{"from": "Idle", "to": "Aim", "conditions": [{"parameter": "Aim", "mode": "if"}],
//                       "exitTime": 0.9, "duration": 0.15, "offset": 0}],
//      "anyState": [{"to": "Dead", "conditions": [...], "duration": 0.1, "canTransitionToSelf": false}]}]}
// Condition modes: if, ifNot (triggers and bools), greater, less (floats and ints), equals, notEqual
// (ints). A transition with "exitTime" waits for it; without, it is taken as soon as its conditions
// hold. A state's clip is one kept in the file, else an animation clip asset ("Cowboy_Idle" is
// animation/clips/Cowboy_Idle.json). Immediate transitions are tried before exit-time ones, any-state transitions
// before a state's own.
//
// Errors in a file are logged with the file's name. A broken document (not JSON, no states) gives no
// controller; a state naming an unknown clip plays nothing, a transition naming an unknown state or
// parameter is dropped, so the animator stays where it is.
class AnimatorController {
 public:
  using ClipResolver = std::function<std::shared_ptr<const AnimationClip>(std::string_view name)>;

  // The controller at `path` through the asset cache: a short name is animation/<name>.json, a path
  // with a folder is below the assets folder. Read once and kept for the process (controllers are
  // immutable). None, with an error naming the file, when broken.
  static std::shared_ptr<const AnimatorController> Load(std::string_view path);
  // Makes AssetRef<AnimatorController> fields and Load work; RegisterAnimationTypes calls it.
  static void RegisterLoader();
  // `source` names the document in errors; clips not kept in the document come from `clips`
  // (by default AnimationClip::Load).
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& document, std::string_view source,
                                                      const ClipResolver& clips = {});
  static std::shared_ptr<AnimatorController> Parse(std::string_view text, std::string_view source,
                                                   const ClipResolver& clips = {});

  const std::string& GetName() const { return _name; }
  const std::string& Source() const { return _source; }
  const std::vector<AnimatorControllerParameter>& Parameters() const { return _parameters; }
  const std::vector<AnimatorControllerLayer>& Layers() const { return _layers; }
  const std::vector<std::shared_ptr<const AnimationClip>>& Clips() const { return _clips; }
  const std::vector<AnimatorSlot>& Slots() const { return _slots; }
  // For clip i, the pose slot of each of its curves.
  const std::vector<int>& CurveSlots(int clip) const { return _curveSlots[static_cast<std::size_t>(clip)]; }

  int FindParameter(int nameHash) const;
  int FindState(int layer, int nameHash) const;  // by short or full name hash; -1 when none

 private:
  int AddClip(std::shared_ptr<const AnimationClip> clip);
  int SlotOf(const CurveTarget& target);

  std::string _name;
  std::string _source;
  std::vector<AnimatorControllerParameter> _parameters;
  std::vector<AnimatorControllerLayer> _layers;
  std::vector<std::shared_ptr<const AnimationClip>> _clips;
  std::vector<AnimatorSlot> _slots;  // the human bones first, in bone order, then paths
  std::vector<std::vector<int>> _curveSlots;
};

}  // namespace engine
