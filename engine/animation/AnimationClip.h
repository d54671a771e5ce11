#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Quaternion.h"

namespace engine {

// How a clip's time goes on past its length.
enum class EWrapMode { Loop, Clamp };
// How values go from one key to the next: straight, or along a smooth curve through the keys.
enum class EInterpolation { Linear, Smooth };

// Keys of one channel, in ascending time.
template <typename T>
struct Keyframes {
  std::vector<float> times;
  std::vector<T> values;
  bool Empty() const { return times.empty(); }
};

// What one curve moves: a bone of the human rig, or a transform found by its path below the
// animator ("Pistol/Muzzle").
struct CurveTarget {
  EHumanBodyBones bone = EHumanBodyBones::LastBone;
  std::string path;
  bool operator==(const CurveTarget&) const = default;
};

struct TransformCurve {
  CurveTarget target;
  EInterpolation interpolation = EInterpolation::Linear;
  Keyframes<Vector3> position;
  Keyframes<Quaternion> rotation;
  Keyframes<Vector3> scale;
};

// A float curve; the animator writes it into the float parameter of the same name.
struct FloatCurve {
  std::string name;
  int nameHash = 0;
  EInterpolation interpolation = EInterpolation::Linear;
  Keyframes<float> keys;
};

// A named moment of a clip.
struct AnimationEvent {
  float time = 0.0f;
  std::string name;
  int nameHash = 0;
};

// One local pose of a transform.
struct BonePose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::One();
};

// Keyframed curves per bone or transform path (position, rotation, scale), named float curves,
// events at times, a length and a wrap mode. Clips are immutable once read and shared by every
// animator that plays them.
//
// File (assets/animation/clips/<name>.json; scene fields refer to clips as AssetRef<AnimationClip>):
//   {"name": "Run", "length": 0.7, "wrap": "loop",
//    "curves": [{"bone": "RightUpperLeg", "interpolation": "smooth",
//                "euler": [[0, 30, 0, 0], [0.35, -30, 0, 0], [0.7, 30, 0, 0]]},
//               {"path": "Pistol", "position": [[t, x, y, z], ...], "rotation": [[t, x, y, z, w], ...],
//                "scale": [[t, x, y, z], ...]}],
//    "floats": [{"name": "Stride", "keys": [[t, v], ...]}],
//    "events": [{"time": 0.35, "name": "Step"}]}
// Rotations are quaternions ("rotation") or Euler angles in degrees ("euler").
class AnimationClip {
 public:
  // The clip at `path` through the asset cache: a short name is animation/clips/<name>.json, a path
  // with a folder is below the assets folder. Read once and kept for the process (clips are
  // immutable); on failure an error names the file and the result is none.
  static std::shared_ptr<const AnimationClip> Load(std::string_view path);
  // Makes AssetRef<AnimationClip> fields and Load work; RegisterAnimationTypes calls it.
  static void RegisterLoader();
  // Reads a clip document; `source` names it in errors. Returns none and sets `error` when broken.
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& document, std::string_view source,
                                                 std::string* error = nullptr);
  static std::shared_ptr<AnimationClip> Parse(std::string_view text, std::string_view source,
                                              std::string* error = nullptr);

  const std::string& GetName() const { return _name; }
  float GetLength() const { return _length; }
  EWrapMode GetWrapMode() const { return _wrap; }
  bool IsLooping() const { return _wrap == EWrapMode::Loop; }
  const std::vector<TransformCurve>& Curves() const { return _curves; }
  const std::vector<FloatCurve>& Floats() const { return _floats; }
  const std::vector<AnimationEvent>& Events() const { return _events; }

  // Time within the clip for a time since the clip started (wrapped or clamped).
  float ClipTime(float time, bool loop) const;

  // Samples every curve at clip time `t` into `pose`: curve i writes pose[slots[i]] (a slot of -1
  // is skipped). Allocates nothing.
  void SamplePose(float t, bool loop, const int* slots, BonePose* pose) const {
    SamplePose(t, loop, slots, pose, nullptr);
  }
  // The same, keeping in `cursors` (ChannelCount() of them; any values at first) the segment each
  // channel was found in, so that a play moving on a little each frame finds its keys at once.
  void SamplePose(float t, bool loop, const int* slots, BonePose* pose, std::uint32_t* cursors) const;
  // The channels SamplePose walks: a curve's position, rotation and scale, each that has keys.
  std::size_t ChannelCount() const { return _channels.size(); }
  float SampleFloat(std::size_t curve, float t, bool loop) const;

  // Calls `fire(event)` for every event passed when the clip time goes from `from` to `to` (times
  // since the clip started, not wrapped): events in (from, to], and also at `from` itself when
  // `fromStart` (the first step of a play). A looping clip fires each event once per loop.
  template <typename F>
  void ForEachEventPassed(float from, float to, bool fromStart, bool loop, F&& fire) const;

  static Vector3 Sample(const Keyframes<Vector3>& keys, float t, EInterpolation interpolation, bool loop, float length);
  static Quaternion Sample(const Keyframes<Quaternion>& keys, float t, EInterpolation interpolation, bool loop,
                           float length);
  static float Sample(const Keyframes<float>& keys, float t, EInterpolation interpolation, bool loop, float length);

  // Built in code (tests, tools). Once its last key is in, Finish() lays the curves out for
  // sampling; until then (and after another AddCurve) SamplePose reads the curves key by key.
  AnimationClip(std::string name, float length, EWrapMode wrap);
  TransformCurve& AddCurve(CurveTarget target);
  FloatCurve& AddFloat(std::string name);
  void AddEvent(float time, std::string name);
  void Finish();

  // One stretch between two keys of a channel, ready to evaluate: its keys' values (a rotation's
  // already turned to the same hemisphere), their tangents for a smooth curve, where it starts and
  // how long it lasts. Vectors use lanes x, y, z of the four.
  struct Segment {
    enum EKind : std::uint32_t { Hold, Linear, Smooth };
    alignas(16) float p1[4];
    float m1[4];
    float p2[4];
    float m2[4];
    float start;
    float span;
    EKind kind;
  };

 private:
  enum class EChannel : std::uint32_t { Position, Rotation, Scale };
  // A channel's n keys are _times[times .. times + n); the segment before key j (j = 0 .. n, the
  // ones past either end included) is _segments[segments[loop ? 0 : 1] + j].
  struct Channel {
    std::uint32_t curve;
    EChannel channel;
    std::uint32_t times;
    std::uint32_t keys;
    std::uint32_t segments[2];
  };
  void SampleCurves(float t, bool loop, const int* slots, BonePose* pose) const;

  std::string _name;
  float _length = 1.0f;
  EWrapMode _wrap = EWrapMode::Loop;
  std::vector<TransformCurve> _curves;
  std::vector<FloatCurve> _floats;
  std::vector<AnimationEvent> _events;  // by time
  // The sampling layout Finish() made: every channel's key times in one list, its segments, looped
  // and clamped, in another.
  std::vector<Channel> _channels;
  std::vector<float> _times;
  std::vector<Segment> _segments;
  bool _finished = false;
};

// A name's id, as parameters, states and events are looked up by: FNV-1a, 32 bits.
constexpr int StringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

template <typename F>
void AnimationClip::ForEachEventPassed(float from, float to, bool fromStart, bool loop, F&& fire) const {
  if (_events.empty() || to < from || (to == from && !fromStart)) return;
  const float length = _length;
  if (!loop) {
    for (const AnimationEvent& e : _events)
      if ((e.time > from || (fromStart && e.time == from)) && e.time <= to) fire(e);
    return;
  }
  // Each loop k puts the events at e.time + k * length; at most a few loops are walked in one step.
  constexpr int MAX_LOOPS = 8;
  int first = static_cast<int>(from / length) - 1;
  if (first < 0) first = 0;
  for (int k = first, n = 0; n < MAX_LOOPS + 2; ++k, ++n) {
    float base = static_cast<float>(k) * length;
    if (base > to) break;
    for (const AnimationEvent& e : _events) {
      // An event at the very end belongs to its loop's end, not to the next loop's start.
      float at = base + e.time;
      if ((at > from || (fromStart && at == from)) && at <= to) fire(e);
    }
  }
}

}  // namespace engine
