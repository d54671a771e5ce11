#pragma once
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

// How a tween with several passes plays them.
enum class ELoopType {
  Restart,      // every pass runs from the start value to the end value
  Yoyo,         // passes alternate forwards and backwards
  Incremental,  // every pass continues from where the previous one ended
};

// A handle to one running tween or sequence: an index into the engine's record pool plus the
// generation of that record. Handles are cheap values; copies refer to the same tween. Once the
// tween has completed or been killed its handle reads as inactive for good (even after the record
// is reused) and every call on it is a safe no-op. A default handle refers to nothing.
//
// Setters return the handle so that they chain:
//   TweenEngine::To(get, set, 1.0f, 0.3f).SetEase(EEase::Linear).SetLoops(-1, ELoopType::Yoyo);
class Tween {
 public:
  constexpr Tween() = default;

  // Alive: not yet completed and not killed. A tween inside a sequence lives as long as its sequence.
  bool IsActive() const;
  // Active and not paused (a tween inside a sequence follows its outermost sequence).
  bool IsPlaying() const;
  // Seconds played after the delay, counting every pass.
  float Elapsed() const;
  // Seconds of one pass (for a sequence, of its whole timeline once).
  float Duration() const;
  // Seconds of all passes without the delay; infinite for endless loops.
  float TotalDuration() const;
  float Delay() const;
  int CompletedLoops() const;
  bool IsInSequence() const;

  // The curve; the engine's default when never set. Sequences play their timeline linearly.
  Tween& SetEase(EEase ease);
  // Seconds to wait before the first pass. Before the tween starts only.
  Tween& SetDelay(float seconds);
  // Number of passes (a negative count is endless; 0 counts as 1) and how they follow each other.
  // Sequences treat Incremental as Restart.
  Tween& SetLoops(int loops, ELoopType loopType = ELoopType::Restart);
  // The end value is an offset from the start value (for rotations: start * end). Before the start only.
  Tween& SetRelative(bool relative = true);
  // Plays on unscaled (real) time instead of game time, which stops at a time scale of 0.
  Tween& SetUnscaledTime(bool unscaled = true);
  // An opaque key for TweenEngine::Kill(target) and IsTweening(target); never dereferenced.
  Tween& SetTarget(const void* target);
  // Checked before the tween moves each frame: once it returns false the tween is killed quietly
  // (no callback runs), so a tween of a destroyed object never touches it.
  Tween& SetLink(std::function<bool()> isAlive);
  // Swaps the ends: the tween runs from its end value back to the value the getter reads now,
  // and that start is applied at once. Before the start only; needs a getter.
  Tween& From();

  // Runs when the last pass ends (also on Kill(true)), before OnKill.
  Tween& OnComplete(std::function<void()> callback);
  // Runs after every frame in which the tween moved, once its value has been applied.
  Tween& OnUpdate(std::function<void()> callback);
  // Runs when the tween leaves the engine: completed, killed or killed with completion. Not run
  // for quiet kills (link, Reset) nor for tweens nested in a sequence.
  Tween& OnKill(std::function<void()> callback);
  // Runs at the end of every pass, the last one included.
  Tween& OnStepComplete(std::function<void()> callback);

  void Pause();
  void Play();
  // Stops the tween where it stands; with `complete` it first jumps to its end (for endless loops,
  // the end of the current pass) and runs its completion.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

  std::uint32_t Index() const { return _index; }
  std::uint32_t Generation() const { return _generation; }
  constexpr bool operator==(const Tween&) const = default;

 protected:
  friend class TweenEngine;
  constexpr Tween(std::uint32_t index, std::uint32_t generation) : _index(index), _generation(generation) {}

  std::uint32_t _index = 0;
  std::uint32_t _generation = 0;  // 0: no tween
};

}  // namespace engine
