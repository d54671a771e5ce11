#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/SlotMap.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenSettings.h"

namespace engine {

// The records behind the tween handles and the code that plays them. Internal to the tween
// module; TweenEngine, Tween and Sequence are its public face. Each engine world has its own
// records and settings (made on first use, dropped with the world).
//
// Records live in a slot map, so a record never moves while a callback runs. Its generations are
// the process's, so no handle ever matches a record of another world or one made after a Clear.
// The list of outermost records is walked by index in creation order; records killed meanwhile
// are skipped and released only when the walk is over (at the end of Update), which is also the
// only point where a slot is offered for reuse.
class TweenPool {
 public:
  // The tween module's state in one world.
  struct State {
    State() = default;
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    SlotMap<TweenRecord, 8, ESlotGenerations::ProcessWide> records;
    std::vector<std::uint32_t> active;
    // Emptied element lists of released sequences, kept with their room for the next sequences,
    // so a warm pool builds sequences without touching the heap.
    std::vector<std::vector<std::uint32_t>> spareChildren;
    bool updating = false;
    bool dirty = false;  // the update list holds killed or nested records
    int depth = 0;
    // The engine's settings; once initialised, the world's Tweens system calls Update.
    TweenSettings settings;
    bool initialized = false;
  };
  // The current world's state. The last one found is remembered, so the hot paths do not look
  // the world up each time.
  static State& S() {
    World& w = World::Current();
    if (w.Id() != _stateWorld) {
      _state = &w.Get<State>();
      _stateWorld = w.Id();
    }
    return *_state;
  }

  // The record of a live handle, or null for a stale, killed or empty one.
  static TweenRecord* Resolve(std::uint32_t index, std::uint32_t generation);
  // The record in a used slot, and the generation its handles carry.
  static TweenRecord& At(std::uint32_t index) { return S().records.At(index); }
  static std::uint32_t GenerationOf(std::uint32_t index) { return S().records.IdAt(index).generation; }

  // A fresh record of `kind` with the default settings; outermost records join the update list.
  static std::uint32_t Allocate(ETweenKind kind, bool outermost);
  static void Reserve(int capacity);
  // Drops every record without running a callback and frees the storage.
  static void Clear();

  static void Update(float deltaTime, float unscaledDeltaTime);
  static bool IsUpdating() { return S().updating; }
  // True while tween callbacks may be on the stack (an update or a kill is running).
  static bool IsRunningCallbacks() { return S().depth > 0; }

  // Kills an outermost record; with `complete` it first jumps to its end and completes.
  static void Kill(std::uint32_t index, bool complete);
  // Kills without running any callback.
  static void KillQuiet(std::uint32_t index);

  static int KillAll(bool complete);
  static int KillTarget(const void* target, bool complete);
  static bool IsTweening(const void* target);
  static int ActiveCount();
  static int Capacity() { return static_cast<int>(S().records.Capacity()); }

  // Adds `child` to the sequence `sequence` at `atTime`; both must be checked by the caller.
  static void AddChild(std::uint32_t sequence, std::uint32_t child, float atTime);

  // Reads the getter of a value record into its `from`; logs and keeps `from` without a getter.
  static bool ReadCurrent(TweenRecord& r);
  // Passes `slots` to the setter of a value record.
  static void ApplyValue(TweenRecord& r, const float* slots);

 private:
  // The record of an entry of the update list while it is an outermost record not killed yet.
  static TweenRecord* Listed(std::uint32_t index);
  // At and GenerationOf in one look-up of the state.
  static TweenRecord& At(std::uint32_t index, std::uint32_t& generation);
  static void KillRunning(std::uint32_t index, bool complete);
  static void Advance(std::uint32_t index, float step);
  static bool IsAlive(std::uint32_t index, std::uint32_t generation);
  static void Begin(TweenRecord& r);
  // Puts the play head of `index` at `position` (after its delay, clamped to its passes), applies
  // the values and, when `callbacks`, runs the callbacks on the way. False when the record died.
  static bool MoveTo(std::uint32_t index, double position, bool callbacks);
  // Runs OnComplete once per reached end. False when the record died.
  static bool RunCompletion(std::uint32_t index);
  static bool ApplyPass(std::uint32_t index, int pass, float local, bool forward, bool callbacks);
  static bool PlaceChildren(std::uint32_t sequence, float head, bool headForward, bool callbacks);
  static void BeginPass(std::uint32_t sequence, int pass);
  static void MarkKilled(TweenRecord& r);
  static void Release(std::uint32_t index);
  static void Compact();
  static bool TargetInTree(const TweenRecord& r, const void* target);
  static int SkipTargetInTree(TweenRecord& r, const void* target);

  static inline State* _state = nullptr;
  static inline std::uint64_t _stateWorld = 0;  // the id of the world _state belongs to; 0 for none
};

}  // namespace engine
