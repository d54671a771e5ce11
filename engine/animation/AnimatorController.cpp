/*
 * Reads a JSON document into parameters, layers, states and transitions that refer to each other
 * by index. Load goes through the asset cache, whose loader passes the file's text to Parse, and
 * Parse hands the parsed document to FromJson. The order there matters: parameters come before the
 * states and conditions that look them up, a layer's states before its transitions, and the
 * per-layer slot lists last, once no more slots are added. A fault in the structure discards the
 * controller, while a name that leads nowhere is logged and worked around.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using json = nlohmann::json;
using EType = EAnimatorControllerParameterType;
using EMode = EAnimatorConditionMode;

// Carries the message of a fault that ends the whole read. It does not derive from std::exception,
// so FromJson needs a separate handler for it.
struct Broken {
  std::string what;
};
[[noreturn]] void Fail(std::string what) { throw Broken{std::move(what)}; }

// A missing key gives the fallback, but a value of another type, null included, ends the read.
std::string Text(const json& object, const char* key, std::string fallback = {}) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_string()) Fail(std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

// true and false read as 1 and 0, so a bool parameter can write "default": true.
float Number(const json& object, const char* key, float fallback) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (it->is_boolean()) return it->get<bool>() ? 1.0f : 0.0f;
  if (!it->is_number()) Fail(std::string("\"") + key + "\" is not a number");
  double d = it->get<double>();
  // Tested as a double before narrowing, so 1e300 is refused instead of reaching a float that
  // cannot hold it.
  if (!std::isfinite(d) || std::fabs(d) > 1e7) Fail(std::string("\"") + key + "\" is out of range");
  return static_cast<float>(d);
}

bool Flag(const json& object, const char* key, bool fallback) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_boolean()) Fail(std::string("\"") + key + "\" is not true or false");
  return it->get<bool>();
}

// Returns a reference into the document, or to a shared empty array when the key is missing, so
// callers can loop without a test. The array is static so that the reference stays valid after the
// return.
const json& List(const json& object, const char* key) {
  static const json empty = json::array();
  auto it = object.find(key);
  if (it == object.end()) return empty;
  if (!it->is_array()) Fail(std::string("\"") + key + "\" is not a list");
  return *it;
}

}  // namespace

// FromJson refuses a second parameter with the same hash, so the first match is the only one.
int AnimatorController::FindParameter(int nameHash) const {
  for (std::size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

// With a layer named "Base", the hashes of "Idle" and "Base.Idle" both find the same state. A
// layer index out of range gives -1, like an unknown state.
int AnimatorController::FindState(int layer, int nameHash) const {
  if (layer < 0 || layer >= static_cast<int>(_layers.size())) return -1;
  const auto& states = _layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == nameHash || states[i].fullPathHash == nameHash) return static_cast<int>(i);
  return -1;
}

// Clips are compared by pointer, so states that share a clip object share its index. The clip must
// not be null, as its curves are read at once.
int AnimatorController::AddClip(std::shared_ptr<const AnimationClip> clip) {
  for (std::size_t i = 0; i < _clips.size(); ++i)
    if (_clips[i] == clip) return static_cast<int>(i);
  std::vector<int> slots;
  slots.reserve(clip->Curves().size());
  for (const TransformCurve& c : clip->Curves()) {
    int s = SlotOf(c.target);
    // Taken after SlotOf, which may grow _slots and move its elements. The flags are or-ed in
    // because several clips can move one slot through different channels.
    AnimatorSlot& slot = _slots[static_cast<std::size_t>(s)];
    slot.position |= !c.position.Empty();
    slot.rotation |= !c.rotation.Empty();
    slot.scale |= !c.scale.Empty();
    slots.push_back(s);
  }
  // Both vectors grow together, so one clip index serves both.
  _clips.push_back(std::move(clip));
  _curveSlots.push_back(std::move(slots));
  return static_cast<int>(_clips.size()) - 1;
}

// A human bone's slot index is its enum value, which holds because FromJson creates the bone slots
// first and in that order. Other targets are searched for behind them and appended when new, with
// no channel marked until AddClip does so.
int AnimatorController::SlotOf(const CurveTarget& target) {
  if (target.bone != EHumanBodyBones::LastBone) return static_cast<int>(target.bone);
  for (std::size_t i = HUMAN_BONE_COUNT; i < _slots.size(); ++i)
    if (_slots[i].target == target) return static_cast<int>(i);
  _slots.push_back({target});
  return static_cast<int>(_slots.size()) - 1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& doc, std::string_view source,
                                                                 const ClipResolver& resolver) {
  auto c = std::make_shared<AnimatorController>();
  c->_source = std::string(source);
  // Every human bone has a slot whose rotation the animator always writes: what a component changes
  // on a bone after animation is undone by the next frame's pose rather than added up.
  for (int b = 0; b < HUMAN_BONE_COUNT; ++b) {
    CurveTarget t;
    t.bone = static_cast<EHumanBodyBones>(b);
    c->_slots.push_back({t, false, true, false});
  }
  // Logs and lets the read go on, for entries the controller can do without; Fail is for the rest.
  auto problem = [&](const std::string& what) { Log::Error("animator controller {}: {}", source, what); };
  try {
    if (!doc.is_object()) Fail("a controller is an object");
    c->_name = Text(doc, "name");

    for (const json& p : List(doc, "parameters")) {
      if (!p.is_object()) Fail("a parameter is an object");
      AnimatorControllerParameter param;
      param.name = Text(p, "name");
      if (param.name.empty()) Fail("a parameter without a name");
      param.nameHash = StringToHash(param.name);
      const std::string& type = Text(p, "type");
      if (type == "float")
        param.type = EType::Float;
      else if (type == "int")
        param.type = EType::Int;
      else if (type == "bool")
        param.type = EType::Bool;
      else if (type == "trigger")
        param.type = EType::Trigger;
      else
        Fail("parameter \"" + param.name + "\": unknown type \"" + type + "\" (float, int, bool, trigger)");
      // One number fills all three forms whatever the type: 2.5 gives the int 3, since lround
      // rounds halves away from zero, and 0.4 gives the int 0 but the bool true.
      float d = Number(p, "default", 0.0f);
      param.defaultFloat = d;
      param.defaultInt = static_cast<int>(std::lround(std::clamp(d, -2e9f, 2e9f)));
      param.defaultBool = d != 0.0f;
      // Compared by hash, as the later lookups are, so two different names with equal hashes are
      // refused too.
      if (c->FindParameter(param.nameHash) >= 0) Fail("parameter \"" + param.name + "\" is declared twice");
      c->_parameters.push_back(std::move(param));
    }

    // Points into doc, so nothing is copied, and a clip that no state names is not parsed.
    std::map<std::string, const json*> inlineClips;
    if (auto it = doc.find("clips"); it != doc.end()) {
      if (!it->is_object()) Fail("\"clips\" is not an object of clips by name");
      for (auto& [name, clip] : it->items()) inlineClips[name] = &clip;
    }
    std::map<std::string, std::shared_ptr<const AnimationClip>> clipsByName;
    // An inline clip hides an outside one of the same name. Null results are cached as well, so a
    // missing clip named by five states is resolved once.
    auto clipNamed = [&](const std::string& name) -> std::shared_ptr<const AnimationClip> {
      if (auto it = clipsByName.find(name); it != clipsByName.end()) return it->second;
      std::shared_ptr<const AnimationClip> clip;
      if (auto it = inlineClips.find(name); it != inlineClips.end())
        clip = AnimationClip::FromJson(*it->second, std::string(source) + " clip " + name);
      else
        clip = resolver ? resolver(name) : AnimationClip::Load(name);
      clipsByName[name] = clip;
      return clip;
    };

    const json& layers = List(doc, "layers");
    if (layers.empty()) Fail("no layers");
    for (const json& l : layers) {
      if (!l.is_object()) Fail("a layer is an object");
      AnimatorControllerLayer layer;
      layer.name = Text(l, "name");
      // Settled before the states, because it goes into their full path hashes. An unnamed second
      // layer becomes "Layer1".
      if (layer.name.empty()) layer.name = c->_layers.empty() ? "Base" : "Layer" + std::to_string(c->_layers.size());
      layer.defaultWeight = std::clamp(Number(l, "weight", 1.0f), 0.0f, 1.0f);
      const json& states = List(l, "states");
      // Parallel to layer.states; marks states whose clip was named but not found. A state that
      // names no clip stays unmarked and can still be the target of a transition.
      std::vector<char> missingClip;
      if (states.empty()) Fail("layer \"" + layer.name + "\" has no states");
      for (const json& s : states) {
        if (!s.is_object()) Fail("a state is an object");
        AnimatorState state;
        state.name = Text(s, "name");
        if (state.name.empty()) Fail("a state of layer \"" + layer.name + "\" has no name");
        state.nameHash = StringToHash(state.name);
        state.fullPathHash = StringToHash(layer.name + "." + state.name);
        // Short names need to be unique only within their layer.
        for (const AnimatorState& other : layer.states)
          if (other.nameHash == state.nameHash) Fail("state \"" + state.name + "\" is declared twice");
        state.speed = Number(s, "speed", 1.0f);
        const std::string& clipName = Text(s, "clip");
        std::shared_ptr<const AnimationClip> clip;
        if (!clipName.empty()) {
          clip = clipNamed(clipName);
          if (!clip)
            problem("state \"" + state.name + "\" names the clip \"" + clipName +
                    "\", which is not there; the state plays nothing and no transition leads to it");
        }
        missingClip.push_back(!clipName.empty() && !clip);
        // The clip decides unless the state says otherwise; a state without a clip loops by
        // default.
        state.loop = Flag(s, "loop", clip ? clip->IsLooping() : true);
        if (clip) state.clip = c->AddClip(clip);
        const std::string& speedParameter = Text(s, "speedParameter");
        if (!speedParameter.empty()) {
          int p = c->FindParameter(StringToHash(speedParameter));
          if (p < 0 || c->_parameters[static_cast<std::size_t>(p)].type != EType::Float)
            problem("state \"" + state.name + "\": speed parameter \"" + speedParameter +
                    "\" is no float parameter; ignored");
          else
            state.speedParameter = p;
        }
        for (const json& b : List(s, "behaviours")) {
          if (!b.is_string()) Fail("state \"" + state.name + "\": a behaviour is named by its type");
          state.behaviours.push_back(b.get<std::string>());
        }
        layer.states.push_back(std::move(state));
      }
      auto stateIndex = [&](const std::string& name) {
        for (std::size_t i = 0; i < layer.states.size(); ++i)
          if (layer.states[i].name == name) return static_cast<int>(i);
        return -1;
      };
      const std::string& entry = Text(l, "entry");
      // Leaving out the entry silently picks the first state; only a name that is not found is
      // reported.
      layer.entry = entry.empty() ? 0 : stateIndex(entry);
      if (layer.entry < 0) {
        problem("layer \"" + layer.name + "\": entry state \"" + entry +
                "\" is not there; the first state is the entry");
        layer.entry = 0;
      }

      // Runs after all the layer's states are read, so a transition may lead to a state listed
      // further down. Returning false drops this transition alone, whereas Fail gives up the
      // controller.
      auto readTransition = [&](const json& t, bool any) -> bool {
        if (!t.is_object()) Fail("a transition is an object");
        AnimatorStateTransition tr;
        const std::string& to = Text(t, "to");
        std::string label = (any ? std::string("any state") : "\"" + Text(t, "from") + "\"") + " -> \"" + to + "\"";
        if (!any) {
          // A missing "from" reads as empty text, which matches no state, so the transition is
          // dropped. Letting it through with -1 would turn it into an any-state transition.
          tr.from = stateIndex(Text(t, "from"));
          if (tr.from < 0) {
            problem("transition " + label + ": no state \"" + Text(t, "from") + "\"; dropped");
            return false;
          }
        }
        tr.to = stateIndex(to);
        if (tr.to < 0) {
          problem("transition " + label + ": no state \"" + to + "\"; dropped");
          return false;
        }
        if (missingClip[static_cast<std::size_t>(tr.to)]) {
          problem("transition " + label + " leads to a state without its clip; dropped");
          return false;
        }
        // The key's presence is what counts, so an exit time of 0 still puts the transition in the
        // group tried later. Values above 1 are kept.
        tr.hasExitTime = t.contains("exitTime");
        tr.exitTime = std::max(0.0f, Number(t, "exitTime", 1.0f));
        tr.duration = std::max(0.0f, Number(t, "duration", 0.0f));
        tr.offset = std::clamp(Number(t, "offset", 0.0f), 0.0f, 1.0f);
        tr.canTransitionToSelf = Flag(t, "canTransitionToSelf", false);
        for (const json& k : List(t, "conditions")) {
          if (!k.is_object()) Fail("a condition is an object");
          AnimatorCondition cond;
          const std::string& name = Text(k, "parameter");
          cond.parameter = c->FindParameter(StringToHash(name));
          // The whole transition goes, not just the condition, since without it the transition
          // could be taken more readily than written.
          if (cond.parameter < 0) {
            problem("transition " + label + ": no parameter \"" + name + "\"; dropped");
            return false;
          }
          EType type = c->_parameters[static_cast<std::size_t>(cond.parameter)].type;
          // For a float or int parameter a missing mode stays empty and is rejected below.
          const std::string& mode = Text(k, "mode", type == EType::Trigger || type == EType::Bool ? "if" : "");
          bool ok = true;
          // Each branch sets the mode and, after the comma, whether the parameter's type suits it.
          // A trigger takes only "if", a float only "greater" and "less", an int those two and the
          // equality pair.
          if (mode == "if")
            cond.mode = EMode::If, ok = type == EType::Trigger || type == EType::Bool;
          else if (mode == "ifNot")
            cond.mode = EMode::IfNot, ok = type == EType::Bool;
          else if (mode == "greater")
            cond.mode = EMode::Greater, ok = type == EType::Float || type == EType::Int;
          else if (mode == "less")
            cond.mode = EMode::Less, ok = type == EType::Float || type == EType::Int;
          else if (mode == "equals")
            cond.mode = EMode::Equals, ok = type == EType::Int;
          else if (mode == "notEqual")
            cond.mode = EMode::NotEqual, ok = type == EType::Int;
          else
            ok = false;
          if (!ok) {
            problem("transition " + label + ": condition \"" + mode + "\" does not suit parameter \"" + name +
                    "\"; dropped");
            return false;
          }
          cond.threshold = Number(k, "threshold", 0.0f);
          tr.conditions.push_back(cond);
        }
        // With nothing to wait for, it would be taken as soon as its source state was entered.
        if (tr.conditions.empty() && !tr.hasExitTime) {
          problem("transition " + label + " has neither conditions nor an exit time; dropped");
          return false;
        }
        layer.transitions.push_back(std::move(tr));
        return true;
      };
      for (const json& t : List(l, "transitions")) readTransition(t, false);
      for (const json& t : List(l, "anyState")) readTransition(t, true);
      // The order of trying: immediate transitions first, then those that wait for an exit time;
      // each group in file order.
      for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < layer.transitions.size(); ++i) {
          const AnimatorStateTransition& tr = layer.transitions[i];
          // If transitions 0 to 3 of one state are exit, immediate, exit, immediate, pass 0 adds 1
          // and 3 and pass 1 adds 0 and 2, giving 1, 3, 0, 2. These are indices into
          // layer.transitions, whose order must not change afterwards.
          if (tr.hasExitTime != (pass == 1)) continue;
          if (tr.from < 0)
            layer.anyState.push_back(static_cast<int>(i));
          else
            layer.states[static_cast<std::size_t>(tr.from)].transitions.push_back(static_cast<int>(i));
        }
      }
      c->_layers.push_back(std::move(layer));
    }
    // The slots each layer moves, for blending layers over the ones below.
    for (AnimatorControllerLayer& layer : c->_layers) {
      // Sized after all layers are read, because a later layer's clips can add slots. Marking
      // first and collecting afterwards lists each slot once, in ascending order, however many
      // clips share it.
      std::vector<char> used(c->_slots.size(), 0);
      for (const AnimatorState& s : layer.states)
        if (s.clip >= 0)
          for (int slot : c->_curveSlots[static_cast<std::size_t>(s.clip)]) used[static_cast<std::size_t>(slot)] = 1;
      for (std::size_t i = 0; i < used.size(); ++i)
        if (used[i]) layer.slots.push_back(static_cast<int>(i));
    }
    return c;
  } catch (const Broken& e) {
    problem(e.what);
  } catch (const std::exception& e) {
    // Covers exceptions from the libraries, such as a failed allocation; the half-built controller
    // is released and the caller gets null.
    problem(e.what());
  }
  return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, std::string_view source,
                                                              const ClipResolver& clips) {
  // The last argument turns parse exceptions off, so malformed text gives a discarded value to
  // test; a throw here would be outside FromJson's handlers.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    Log::Error("animator controller {}: not a JSON document", source);
    return nullptr;
  }
  return FromJson(doc, source, clips);
}

void AnimatorController::RegisterLoader() {
  // Lets Load call this every time without registering twice.
  if (AssetCache::HasLoader<AnimatorController>()) return;
  // Reading a controller can load clips, so their loader is needed too.
  AnimationClip::RegisterLoader();
  AssetCache::RegisterLoader<AnimatorController>(
      "animator controller", "animation", ".json",
      [](const std::filesystem::path& file) -> std::shared_ptr<AnimatorController> {
        // A file that cannot be opened leaves the text empty, which Parse reports as not being
        // JSON.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return Parse(text.str(), file.string());
      });
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
  // Registering on demand means callers need no set-up before their first Load.
  RegisterLoader();
  return AssetCache::Load<AnimatorController>(AssetCache::Complete<AnimatorController>(path));
}

}  // namespace engine
