/*
 * Reads animation clips from JSON and samples their keyed curves at a given time. Parse hands the
 * document to FromJson, which checks it, fills the curves and calls Finish; Finish turns the
 * stretches between keys into Segments, once for looped and once for clamped play. SamplePose
 * finds the segment that holds the time and evaluates it, while float curves, the static Sample
 * functions and unfinished clips build their segment on the spot through SampleKeys. Both ways go
 * through SegmentOf and Evaluate, so they follow the same curve.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Thrown by the reading helpers and caught in FromJson. It does not derive from std::exception, so
// it needs a catch of its own there.
struct ReadError {
  std::string what;
};

// Being noreturn lets a function with a result, such as ReadInterpolation, end on Fail without a
// return.
[[noreturn]] void Fail(std::string what) { throw ReadError{std::move(what)}; }

float Number(const json& v, const char* what) {
  if (!v.is_number()) Fail(std::string(what) + " is not a number");
  double d = v.get<double>();
  // Checked as a double, before narrowing, so that a huge number in the document is refused rather
  // than rounded into a float.
  if (!std::isfinite(d) || std::fabs(d) > 1e7) Fail(std::string(what) + " is out of range");
  return static_cast<float>(d);
}

EInterpolation ReadInterpolation(const json& curve) {
  auto it = curve.find("interpolation");
  if (it == curve.end()) return EInterpolation::Linear;
  if (!it->is_string()) Fail("\"interpolation\" is not a text");
  const std::string& s = it->get_ref<const std::string&>();
  if (s == "linear") return EInterpolation::Linear;
  if (s == "smooth") return EInterpolation::Smooth;
  Fail("unknown interpolation \"" + s + "\" (linear or smooth)");
}

// Keys are arrays [time, v0, v1, ...] of `width` values after the time.
template <typename T, typename Make>
void ReadKeys(const json& list, std::size_t width, float length, const char* channel, Keyframes<T>& out, Make make) {
  // An empty list is an error, so a channel named in the document has at least one key once it is
  // read.
  if (!list.is_array() || list.empty()) Fail(std::string("\"") + channel + "\" needs a list of keys");
  out.times.reserve(list.size());
  out.values.reserve(list.size());
  float v[4] = {};
  for (const json& key : list) {
    if (!key.is_array() || key.size() != width + 1)
      Fail(std::string("a key of \"") + channel + "\" needs " + std::to_string(width + 1) + " numbers");
    float t = Number(key[0], "a key time");
    if (t < 0.0f || t > length + 1e-4f) Fail(std::string("a key of \"") + channel + "\" lies outside the clip");
    // Strictly ascending: two keys at one time are refused, since the search for a segment and the
    // division by its span both rely on the order.
    if (!out.times.empty() && t <= out.times.back())
      Fail(std::string("the keys of \"") + channel + "\" are not in ascending time");
    for (std::size_t i = 0; i < width; ++i) v[i] = Number(key[i + 1], "a key value");
    // The check above lets a key lie up to 0.0001 past the end to forgive rounding; here it is
    // pulled back onto the end.
    out.times.push_back(std::min(t, length));
    out.values.push_back(make(v));
  }
}

// q and -q are the same rotation, but blending needs the one nearer to the reference. Halfway
// between (0, 0, 0, 1) and (0, 0, 0, -1) the lanes would all be zero, which cannot be normalised;
// with the second one negated the blend stays put.
Quaternion Aligned(Quaternion q, Quaternion reference) {
  return Quaternion::Dot(q, reference) < 0.0f ? Quaternion(-q.x, -q.y, -q.z, -q.w) : q;
}

// The keys' values are reached through `at(j)`, which also answers for j before the first key and
// after the last: a looping curve repeats every `length`, a clamped one holds its ends.
template <typename T>
struct KeyAccess {
  const Keyframes<T>& keys;
  bool loop;
  float length;
  int n;
  int period;  // distinct keys of one loop: a last key at the end repeats the first

  KeyAccess(const Keyframes<T>& k, bool l, float len)
      : keys(k), loop(l), length(len), n(static_cast<int>(k.times.size())) {
    period = n;
    // With keys at 0, 0.35 and 0.7 in a clip of 0.7 seconds, n is 3 but period is 2. Counting the
    // last key as a separate one would put two keys at the same moment where the loops meet.
    if (loop && n > 1 && k.times.front() <= 1e-5f && k.times.back() >= len - 1e-5f) period = n - 1;
  }
  void At(int j, float& t, T& v) const {
    if (j >= 0 && j < n) {
      t = keys.times[static_cast<std::size_t>(j)];
      v = keys.values[static_cast<std::size_t>(j)];
      return;
    }
    if (!loop) {
      int c = std::clamp(j, 0, n - 1);
      // Keys made up past an end get times 0.001 apart, so they keep ascending and the gaps used
      // for tangents are not zero.
      t = keys.times[static_cast<std::size_t>(c)] + static_cast<float>(j - c) * 1e-3f;
      v = keys.values[static_cast<std::size_t>(c)];
      return;
    }
    // Past either end of a loop: the keys of the loop before or after.
    int q = j >= 0 ? (j - n) / period + 1 : -((-j + period - 1) / period);
    int r = j - q * period;
    t = keys.times[static_cast<std::size_t>(r)] + static_cast<float>(q) * length;
    v = keys.values[static_cast<std::size_t>(r)];
  }
};

using Segment = AnimationClip::Segment;

// Unused lanes are zero, so Evaluate can treat all types alike as four lanes.
inline void ToLanes(float v, float* o) {
  o[0] = v;
  o[1] = o[2] = o[3] = 0.0f;
}
inline void ToLanes(Vector3 v, float* o) {
  o[0] = v.x;
  o[1] = v.y;
  o[2] = v.z;
  o[3] = 0.0f;
}
inline void ToLanes(Quaternion q, float* o) {
  o[0] = q.x;
  o[1] = q.y;
  o[2] = q.z;
  o[3] = q.w;
}

// The tangent at a key from its neighbours' values and times: (after - before) * (span / gap).
template <typename T>
void Tangent(T before, T after, float span, float gap, float* o) {
  float a[4], b[4];
  ToLanes(before, a);
  ToLanes(after, b);
  // The slope over both neighbours, scaled to this segment's span because Evaluate runs from 0 to
  // 1 rather than in seconds. For values 0, 1, 4 at times 0, 1, 3 the middle key gets 4 * 1 / 3 =
  // 1.33 in the first segment and 4 * 2 / 3 = 2.67 in the second: the same speed on both sides.
  // The lower bound on gap avoids a division by zero.
  const float k = span / (gap > 1e-6f ? gap : 1e-6f);
  for (int l = 0; l < 4; ++l) o[l] = (b[l] - a[l]) * k;
}

// The segment from key i to key i + 1 (i from -1, before the first key, to n - 1, after the last).
// Smooth segments are Hermite steps through their two keys with tangents from the neighbours (times
// need not be even); a rotation's keys are turned into the hemisphere of the one before.
template <typename T>
Segment SegmentOf(const Keyframes<T>& keys, int i, EInterpolation interpolation, bool loop, float length) {
  Segment s{};
  const int n = static_cast<int>(keys.times.size());
  auto hold = [&](const T& v) {
    s.kind = Segment::Hold;
    ToLanes(v, s.p1);
    return s;
  };
  // No keys hold a default value and a single key holds its own, looped or not. KeyAccess below
  // therefore works with two keys or more.
  if (n == 0) return hold(T{});
  if (n == 1) return hold(keys.values[0]);
  // A clamped curve has nothing to blend with outside its keys. A looping one goes on to
  // KeyAccess, which supplies the neighbour from the next or previous loop.
  if (!loop) {
    if (i < 0) return hold(keys.values.front());
    if (i >= n - 1) return hold(keys.values.back());
  }
  KeyAccess<T> a(keys, loop, length);
  float t0, t1, t2, t3;
  T p0, p1, p2, p3;
  a.At(i, t1, p1);
  a.At(i + 1, t2, p2);
  // Must come before p2 is stored and before p3 is aligned to it, so that all the keys of the
  // segment end up in one hemisphere.
  if constexpr (std::is_same_v<T, Quaternion>) p2 = Aligned(p2, p1);
  s.start = t1;
  s.span = t2 - t1;
  ToLanes(p1, s.p1);
  ToLanes(p2, s.p2);
  if (interpolation == EInterpolation::Linear) {
    s.kind = Segment::Linear;
    return s;
  }
  s.kind = Segment::Smooth;
  a.At(i - 1, t0, p0);
  a.At(i + 2, t3, p3);
  if constexpr (std::is_same_v<T, Quaternion>) {
    p0 = Aligned(p0, p1);
    p3 = Aligned(p3, p2);
  }
  // Each tangent spans the keys on either side of its own: p0 to p2 for the one at p1, p1 to p3
  // for the one at p2.
  Tangent(p0, p2, s.span, t2 - t0, s.m1);
  Tangent(p1, p3, s.span, t3 - t1, s.m2);
  return s;
}

// A segment's value at time t, in lanes (a rotation's not normalised yet).
inline void Evaluate(const Segment& s, float t, float* o) {
  if (s.kind == Segment::Hold) {
    for (int l = 0; l < 4; ++l) o[l] = s.p1[l];
    return;
  }
  // A segment with almost no span counts as finished and gives its second key, instead of dividing
  // by nearly zero.
  const float u = s.span > 1e-6f ? std::clamp((t - s.start) / s.span, 0.0f, 1.0f) : 1.0f;
  if (s.kind == Segment::Linear) {
    for (int l = 0; l < 4; ++l) o[l] = s.p1[l] + (s.p2[l] - s.p1[l]) * u;
    return;
  }
  const float u2 = u * u, u3 = u2 * u;
  // The cubic Hermite weights. At u = 0 only h00 is 1 and at u = 1 only h01 is 1, so the curve
  // passes exactly through both keys.
  const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  for (int l = 0; l < 4; ++l) o[l] = s.p1[l] * h00 + s.m1[l] * h10 + s.p2[l] * h01 + s.m2[l] * h11;
}

inline Vector3 AsVector(const float* v) { return {v[0], v[1], v[2]}; }
// A held rotation is a key as it was read; a blend of keys is normalised.
inline Quaternion AsRotation(const Segment& s, const float* v) {
  const Quaternion q(v[0], v[1], v[2], v[3]);
  return s.kind == Segment::Hold ? q : Quaternion::Normalize(q);
}

template <typename T>
T FromLanes(const Segment& s, const float* v) {
  if constexpr (std::is_same_v<T, Quaternion>)
    return AsRotation(s, v);
  else if constexpr (std::is_same_v<T, Vector3>)
    return AsVector(v);
  else
    return v[0];
}

// The index of the first key after t: the segment t lies in (0 before the first key, n after the
// last).
inline std::uint32_t SegmentIndex(const float* times, std::uint32_t n, float t) {
  // A time equal to a key's belongs to the segment that starts there. With keys at 0, 0.35 and
  // 0.7, t = 0.35 gives 2 and t = 0.7 gives 3.
  return static_cast<std::uint32_t>(std::upper_bound(times, times + n, t) - times);
}

// Whether t lies in segment j of keys `times`.
inline bool InSegment(const float* times, std::uint32_t n, std::uint32_t j, float t) {
  // The bound on j comes first because a cursor may hold any value at the start; it keeps the
  // reads of times inside the channel's keys.
  return j <= n && (j == 0 || times[j - 1] <= t) && (j == n || t < times[j]);
}

template <typename T>
T SampleKeys(const Keyframes<T>& keys, float t, EInterpolation interpolation, bool loop, float length) {
  const auto n = static_cast<std::uint32_t>(keys.times.size());
  // SegmentIndex counts from the stretch before the first key, SegmentOf from the key a segment
  // starts at, hence the minus one.
  const int i = static_cast<int>(SegmentIndex(keys.times.data(), n, t)) - 1;
  const Segment s = SegmentOf(keys, i, interpolation, loop, length);
  float v[4];
  Evaluate(s, t, v);
  return FromLanes<T>(s, v);
}

}  // namespace

// The least length of 0.001 keeps ClipTime from taking a remainder by zero.
AnimationClip::AnimationClip(std::string name, float length, EWrapMode wrap)
    : _name(std::move(name)), _length(length > 1e-3f ? length : 1e-3f), _wrap(wrap) {}

// The reference lasts only until the next AddCurve, which may move the list. Keys written through
// it after Finish do not reach SamplePose until Finish runs again.
TransformCurve& AnimationClip::AddCurve(CurveTarget target) {
  _finished = false;
  _curves.push_back({});
  _curves.back().target = std::move(target);
  return _curves.back();
}

// Leaves the finished layout alone, as SampleFloat reads these keys directly. The next AddFloat
// may move the list and so end the returned reference.
FloatCurve& AnimationClip::AddFloat(std::string name) {
  _floats.push_back({});
  _floats.back().nameHash = StringToHash(name);
  _floats.back().name = std::move(name);
  return _floats.back();
}

void AnimationClip::AddEvent(float time, std::string name) {
  AnimationEvent e{std::clamp(time, 0.0f, _length), std::move(name), 0};
  e.nameHash = StringToHash(e.name);
  // Inserting after events of equal time keeps the list sorted and leaves such events in the order
  // they were added.
  auto at = std::upper_bound(_events.begin(), _events.end(), e.time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  _events.insert(at, std::move(e));
}

float AnimationClip::ClipTime(float time, bool loop) const {
  if (time <= 0.0f) return 0.0f;
  if (!loop) return std::min(time, _length);
  // For a length of 0.7, a time of 1.5 becomes 0.1. A time of exactly one length becomes 0 here,
  // where a clamped clip stays at its end.
  return std::fmod(time, _length);
}

Vector3 AnimationClip::Sample(const Keyframes<Vector3>& keys, float t, EInterpolation interpolation, bool loop,
                              float length) {
  return SampleKeys(keys, t, interpolation, loop, length);
}
Quaternion AnimationClip::Sample(const Keyframes<Quaternion>& keys, float t, EInterpolation interpolation, bool loop,
                                 float length) {
  return SampleKeys(keys, t, interpolation, loop, length);
}
float AnimationClip::Sample(const Keyframes<float>& keys, float t, EInterpolation interpolation, bool loop,
                            float length) {
  return SampleKeys(keys, t, interpolation, loop, length);
}

// Rebuilds the whole layout from the curves, so it can be called again after changes. The channel
// count may differ afterwards, and cursors kept for SamplePose must match the new one.
void AnimationClip::Finish() {
  _channels.clear();
  _times.clear();
  _segments.clear();
  for (std::size_t i = 0; i < _curves.size(); ++i) {
    const TransformCurve& c = _curves[i];
    auto add = [&](const auto& keys, EChannel channel) {
      // A channel without keys gets no entry, so SamplePose leaves that part of the pose as the
      // caller set it.
      if (keys.Empty()) return;
      // Offsets rather than pointers, since both lists still grow while later channels are added.
      Channel ch{static_cast<std::uint32_t>(i),
                 channel,
                 static_cast<std::uint32_t>(_times.size()),
                 static_cast<std::uint32_t>(keys.times.size()),
                 {}};
      _times.insert(_times.end(), keys.times.begin(), keys.times.end());
      const int n = static_cast<int>(ch.keys);
      // Table 0 is looped and table 1 clamped, the order SamplePose picks them in. Each has one
      // segment more than there are keys, for the stretches past either end: 3 keys make 4
      // segments per table, 8 in all.
      for (int table = 0; table < 2; ++table) {
        ch.segments[table] = static_cast<std::uint32_t>(_segments.size());
        for (int j = 0; j <= n; ++j) _segments.push_back(SegmentOf(keys, j - 1, c.interpolation, table == 0, _length));
      }
      _channels.push_back(ch);
    };
    add(c.rotation, EChannel::Rotation);
    add(c.position, EChannel::Position);
    add(c.scale, EChannel::Scale);
  }
  _finished = true;
}

void AnimationClip::SamplePose(float t, bool loop, const int* slots, BonePose* pose, std::uint32_t* cursors) const {
  // The layout may be missing or out of date here, so the curves are read directly and the cursors
  // stay untouched.
  if (!_finished) {
    SampleCurves(t, loop, slots, pose);
    return;
  }
  const std::size_t table = loop ? 0 : 1;
  const float* times = _times.data();
  const Segment* segments = _segments.data();
  for (std::size_t c = 0, n = _channels.size(); c < n; ++c) {
    const Channel& ch = _channels[c];
    const int slot = slots[ch.curve];
    if (slot < 0) continue;
    // Mostly still the segment of the last frame, else the next one.
    const float* keys = times + ch.times;
    std::uint32_t j = cursors ? cursors[c] : 0;
    // Tries the remembered segment, then the one after it, and searches only if both miss, as
    // after a jump or a wrap to the start. With keys at 0, 0.35 and 0.7 and a cursor of 1, t =
    // 0.36 misses segment 1 and hits segment 2.
    if (!InSegment(keys, ch.keys, j, t) && !InSegment(keys, ch.keys, ++j, t)) j = SegmentIndex(keys, ch.keys, t);
    // The looped and clamped tables share key times, so one cursor stays good if the play changes
    // between them.
    if (cursors) cursors[c] = j;
    const Segment& s = segments[ch.segments[table] + j];
    float v[4];
    Evaluate(s, t, v);
    BonePose& p = pose[slot];
    switch (ch.channel) {
      case EChannel::Rotation:
        p.rotation = AsRotation(s, v);
        break;
      case EChannel::Position:
        p.position = AsVector(v);
        break;
      case EChannel::Scale:
        p.scale = AsVector(v);
        break;
    }
  }
}

// The path for clips not finished: it searches and builds a segment for each channel on every
// call, with the same skipping of negative slots and empty channels as the layout gives.
void AnimationClip::SampleCurves(float t, bool loop, const int* slots, BonePose* pose) const {
  for (std::size_t i = 0, n = _curves.size(); i < n; ++i) {
    int slot = slots[i];
    if (slot < 0) continue;
    const TransformCurve& c = _curves[i];
    BonePose& p = pose[slot];
    if (!c.rotation.Empty()) p.rotation = SampleKeys(c.rotation, t, c.interpolation, loop, _length);
    if (!c.position.Empty()) p.position = SampleKeys(c.position, t, c.interpolation, loop, _length);
    if (!c.scale.Empty()) p.scale = SampleKeys(c.scale, t, c.interpolation, loop, _length);
  }
}

float AnimationClip::SampleFloat(std::size_t curve, float t, bool loop) const {
  const FloatCurve& c = _floats[curve];
  return SampleKeys(c.keys, t, c.interpolation, loop, _length);
}

// Any failure leaves through one of the two catches below, so a clip read only in part is dropped
// and the caller gets none.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const json& doc, std::string_view source, std::string* error) {
  try {
    if (!doc.is_object()) Fail("a clip is an object");
    std::string name;
    if (auto it = doc.find("name"); it != doc.end()) {
      if (!it->is_string()) Fail("\"name\" is not a text");
      name = it->get<std::string>();
    }
    auto len = doc.find("length");
    if (len == doc.end()) Fail("no \"length\"");
    float length = Number(*len, "\"length\"");
    // Checked before any curve is read, because key and event times are measured against this
    // length.
    if (length < 1e-3f || length > 3600.0f) Fail("\"length\" must lie between 0.001 and 3600 seconds");
    EWrapMode wrap = EWrapMode::Loop;
    if (auto it = doc.find("wrap"); it != doc.end()) {
      // A value that is not a text simply equals neither word and ends in the same error.
      if (*it == "loop")
        wrap = EWrapMode::Loop;
      else if (*it == "clamp")
        wrap = EWrapMode::Clamp;
      else
        Fail("\"wrap\" is loop or clamp");
    }
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, wrap);
    if (auto curves = doc.find("curves"); curves != doc.end()) {
      if (!curves->is_array()) Fail("\"curves\" is not a list");
      for (const json& c : *curves) {
        if (!c.is_object()) Fail("a curve is an object");
        CurveTarget target;
        auto bone = c.find("bone");
        auto path = c.find("path");
        // True when both are there or both are absent; exactly one has to name the target.
        if ((bone == c.end()) == (path == c.end())) Fail("a curve names either a \"bone\" or a \"path\"");
        if (bone != c.end()) {
          if (!bone->is_string()) Fail("\"bone\" is not a text");
          target.bone = HumanBodyBones::FromName(bone->get_ref<const std::string&>());
          if (target.bone == EHumanBodyBones::LastBone) Fail("unknown bone \"" + bone->get<std::string>() + "\"");
        } else {
          if (!path->is_string()) Fail("\"path\" is not a text");
          target.path = path->get<std::string>();
        }
        // Compared before the new curve is added, or it would match itself. Two curves on one
        // target would overwrite each other in the pose.
        for (const TransformCurve& other : clip->_curves)
          if (other.target == target)
            Fail("two curves move " +
                 (target.path.empty() ? std::string(HumanBodyBones::Name(target.bone)) : target.path));
        TransformCurve& curve = clip->AddCurve(std::move(target));
        curve.interpolation = ReadInterpolation(c);
        auto vec = [](const float* v) { return Vector3(v[0], v[1], v[2]); };
        if (auto it = c.find("position"); it != c.end()) ReadKeys(*it, 3, length, "position", curve.position, vec);
        if (auto it = c.find("scale"); it != c.end()) ReadKeys(*it, 3, length, "scale", curve.scale, vec);
        auto rot = c.find("rotation");
        auto euler = c.find("euler");
        if (rot != c.end() && euler != c.end()) Fail("a curve has \"rotation\" or \"euler\", not both");
        if (rot != c.end())
          ReadKeys(*rot, 4, length, "rotation", curve.rotation, [](const float* v) {
            Quaternion q(v[0], v[1], v[2], v[3]);
            // Scaled to unit length, as a held key is used without normalising: (0, 0, 0, 2)
            // becomes (0, 0, 0, 1). A key of almost no length has no direction to keep and is
            // refused.
            float m = std::sqrt(Quaternion::Dot(q, q));
            if (!(m > 1e-4f)) Fail("a rotation key is not a rotation");
            return Quaternion(q.x / m, q.y / m, q.z / m, q.w / m);
          });
        if (euler != c.end())
          ReadKeys(*euler, 3, length, "euler", curve.rotation,
                   [](const float* v) { return Quaternion::Euler(v[0], v[1], v[2]); });
        // Catches a curve that names a target but no channel; an empty key list has already failed
        // in ReadKeys.
        if (curve.position.Empty() && curve.rotation.Empty() && curve.scale.Empty()) Fail("a curve without keys");
      }
    }
    if (auto floats = doc.find("floats"); floats != doc.end()) {
      if (!floats->is_array()) Fail("\"floats\" is not a list");
      for (const json& f : *floats) {
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string() || !f.contains("keys"))
          Fail("a float curve needs a \"name\" and \"keys\"");
        FloatCurve& curve = clip->AddFloat(f["name"].get<std::string>());
        curve.interpolation = ReadInterpolation(f);
        ReadKeys(f["keys"], 1, length, "keys", curve.keys, [](const float* v) { return v[0]; });
      }
    }
    if (auto events = doc.find("events"); events != doc.end()) {
      if (!events->is_array()) Fail("\"events\" is not a list");
      for (const json& e : *events) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("time"))
          Fail("an event needs a \"time\" and a \"name\"");
        float t = Number(e["time"], "an event time");
        if (t < 0.0f || t > length + 1e-4f) Fail("an event lies outside the clip");
        clip->AddEvent(t, e["name"].get<std::string>());
      }
    }
    // Comes last, when all keys are in, so a clip that was read is sampled from the finished
    // layout from its first use.
    clip->Finish();
    return clip;
  } catch (const ReadError& e) {
    if (error) *error = e.what;
    Log::Error("animation clip {}: {}", source, e.what);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    Log::Error("animation clip {}: {}", source, e.what());
  }
  return nullptr;
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string_view text, std::string_view source,
                                                    std::string* error) {
  // With exceptions turned off, broken text yields a discarded value, which is tested before
  // FromJson sees it.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "not JSON";
    Log::Error("animation clip {}: not a JSON document", source);
    return nullptr;
  }
  return FromJson(doc, source, error);
}

void AnimationClip::RegisterLoader() {
  // Load calls this each time, so a loader that is already there is left in place.
  if (AssetCache::HasLoader<AnimationClip>()) return;
  AssetCache::RegisterLoader<AnimationClip>("animation clip", "animation/clips", ".json",
                                            [](const std::filesystem::path& file) -> std::shared_ptr<AnimationClip> {
                                              // A file that cannot be opened leaves the text
                                              // empty, which Parse reports as not JSON under the
                                              // file's name.
                                              std::ifstream in(file, std::ios::binary);
                                              std::stringstream text;
                                              text << in.rdbuf();
                                              return Parse(text.str(), file.string());
                                            });
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path) {
  // Registered first, so that Load works even if nothing has set up the animation types before.
  RegisterLoader();
  return AssetCache::Load<AnimationClip>(AssetCache::Complete<AnimationClip>(path));
}

}  // namespace engine
