#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSettings.h"

namespace engine {

// The kinds of value a tween can move. Quaternions turn the short way round.
template <typename T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vector2> ||
    std::same_as<T, Vector3> || std::same_as<T, Color> || std::same_as<T, Quaternion>;

// The tweening library. Tweens live in a pool of records and are advanced once per frame, in the
// order they were created, by Update (which Init hooks into the player loop after the frame's
// updates). Main thread only.
//
// Changes made from inside a callback while Update runs:
// - a tween created there first moves in the next Update;
// - a tween killed there stops at once and is not moved again; its record is reused only after
//   the Update has finished, so its handle stays inactive;
// - Complete/Kill(true) there jumps to the end and runs the completion at once;
// - Pause and Play take effect at once: a tween paused before its turn does not move this frame;
// - calling Update itself is refused.
class TweenEngine {
 public:
  // Sets the defaults and adds the engine to the current world's player loop. Later calls in the
  // same world change nothing; every world starts uninitialised, with the default settings.
  static void Init(const TweenSettings& settings = {});
  static bool IsInitialized();
  // Drops every tween without running a callback, takes the engine off the player loop and goes
  // back to the default settings. For tests.
  static void Reset();

  // Advances every playing tween: game-time tweens by `deltaTime`, unscaled ones by `unscaledDeltaTime`.
  static void Update(float deltaTime, float unscaledDeltaTime);

  // A tween from the value `getter` reads when the tween starts (after its delay) to `endValue`
  // over `duration` seconds; every step calls `setter` with the new value. The value type is the
  // getter's result: float, int (rounded to the nearest, halves to even), Vector2, Vector3, Color
  // or Quaternion.
  template <typename Getter, typename Setter, typename T = std::remove_cvref_t<std::invoke_result_t<Getter&>>>
  requires TweenValue<T> && std::invocable<Setter&, T>
  static Tween To(Getter getter, Setter setter, std::type_identity_t<T> endValue, float duration) {
    return Create(std::function<T()>(std::move(getter)), std::function<void(T)>(std::move(setter)), endValue, duration);
  }

  // A tween between two given values; no getter is needed.
  template <typename T, typename Setter>
  requires TweenValue<T> && std::invocable<Setter&, T>
  static Tween FromTo(Setter setter, T from, std::type_identity_t<T> to, float duration) {
    Tween t = Create(std::function<T()>(), std::function<void(T)>(std::move(setter)), to, duration);
    SetStart(t, ToSlots(from));
    return t;
  }

  static Sequence CreateSequence();

  // Kills every tween; with `complete` each one first jumps to its end. Returns how many were killed.
  static int KillAll(bool complete = false);
  // Kills the tweens and sequences made with this target (see Tween::SetTarget). Tweens of the
  // target inside a sequence just stop being played by it. Returns how many were stopped.
  static int Kill(const void* target, bool complete = false);
  static bool IsTweening(const void* target);

  // Outermost tweens and sequences alive, paused ones included.
  static int ActiveCount();
  // Records in the pool, used or free.
  static int Capacity();

  static EEase DefaultEase();
  static void SetDefaultEase(EEase ease);

 private:
  friend class Tween;
  friend class Sequence;

  struct Slots {
    float v[4];
  };
  static Slots ToSlots(float v) { return {{v, 0, 0, 0}}; }
  static Slots ToSlots(int v) { return {{static_cast<float>(v), 0, 0, 0}}; }
  static Slots ToSlots(Vector2 v) { return {{v.x, v.y, 0, 0}}; }
  static Slots ToSlots(Vector3 v) { return {{v.x, v.y, v.z, 0}}; }
  static Slots ToSlots(Color v) { return {{v.r, v.g, v.b, v.a}}; }
  static Slots ToSlots(Quaternion v) { return {{v.x, v.y, v.z, v.w}}; }

  static Tween Create(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static Tween Create(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
  static Tween Create(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                      float duration);
  static Tween Create(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                      float duration);
  static Tween Create(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  static Tween Create(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
                      float duration);
  static void SetStart(Tween tween, Slots from);
};

}  // namespace engine
