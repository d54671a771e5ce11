#pragma once
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

enum class ETweenKind : std::uint8_t { Float, Int, Vector2, Vector3, Color, Quaternion, Sequence, Callback };

// One pooled tween, sequence or sequence callback. Internal to the tween module: the public side
// holds handles only. A record is made afresh in a slot the engine has dropped; a released
// sequence's element list goes back to the pool with its room, so a warm pool builds tweens
// without touching the heap (as long as the callbacks fit into std::function's inline buffer).
struct TweenRecord {
  static constexpr std::uint32_t NONE = 0xFFFFFFFFu;

  template <typename T>
  struct Access {
    std::function<T()> get;
    std::function<void(T)> set;
  };
  // The alternative's index matches ETweenKind for the value kinds (0 is "no value").
  using Accessor = std::variant<std::monostate, Access<float>, Access<int>, Access<Vector2>, Access<Vector3>,
                                Access<Color>, Access<Quaternion>>;

  ETweenKind kind = ETweenKind::Float;
  bool killed = false;
  bool started = false;        // start values taken (a sequence callback: fired in this pass)
  bool completed = false;      // the last pass has ended
  bool completionRan = false;  // OnComplete has been called for that end
  bool paused = false;
  bool unscaled = false;
  bool relative = false;
  bool fixedStart = false;  // `from` was given, the getter is not read at the start
  bool skipped = false;     // inside a sequence: no longer played (its link broke or it was killed by target)
  EEase ease = EEase::OutQuad;
  ELoopType loopType = ELoopType::Restart;
  int loops = 1;
  int loopIndex = 0;  // passes completed
  float delay = 0.0f;
  float delayElapsed = 0.0f;
  float duration = 0.0f;    // one pass
  double position = 0.0;    // seconds after the delay, over all passes (double: endless tweens run for hours)
  float insertTime = 0.0f;  // inside a sequence: where on its timeline this begins
  float lastStart = 0.0f;   // a sequence: start time of the element added last (for Join)
  std::uint32_t parent = NONE;
  const void* target = nullptr;
  float from[4] = {};
  float to[4] = {};
  float change[4] = {};
  Accessor access;
  std::vector<std::uint32_t> children;  // a sequence: its elements by insert time
  std::function<void()> onComplete;     // a sequence callback keeps its callback here
  std::function<void()> onUpdate;
  std::function<void()> onKill;
  std::function<void()> onStepComplete;
  std::function<bool()> link;

  // Every member has its own initializer; a constructor of our own keeps a record made in a slot
  // from being zero-filled first (which value-initialization does with an implicit one).
  TweenRecord() noexcept {}  // NOLINT(modernize-use-equals-default)

  bool IsValueKind() const { return kind != ETweenKind::Sequence && kind != ETweenKind::Callback; }
  // Passes actually played: at least one, -1 for endless; a pass of no length is played once.
  int EffectiveLoops() const { return duration <= 0.0f ? 1 : (loops < 0 ? -1 : (loops == 0 ? 1 : loops)); }
  // Seconds of every pass without the delay; infinite for endless loops.
  float TotalDuration() const {
    int passes = EffectiveLoops();
    return passes < 0 ? Mathf::INFINITY_F : duration * static_cast<float>(passes);
  }
  // The stretch of a sequence's timeline this occupies: delay and all passes.
  float Span() const { return delay + TotalDuration(); }
};

}  // namespace engine
