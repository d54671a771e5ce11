#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/level/ELevelState.h"

namespace framework {

// The level flow's notifications. Only the level manager raises them, on the main thread:
// a change of state raises OnStateExited(old) then OnStateEntered(new), always both, and nothing when
// the state does not change (a reset forces None silently); the progress events are raised only when
// the value really changes, after it is stored; OnRevived comes before the state returns to Play.
// Adding and removing callbacks is safe from any thread. LevelManager exposes these same events as
// its static members. Each world has its own lists: a level manager raises to the listeners of its
// own world only.
struct LevelEvents {
  static inline engine::StaticEvent<ELevelState> OnStateEntered;
  static inline engine::StaticEvent<ELevelState> OnStateExited;
  static inline engine::StaticEvent<int> OnProgressLevelChanged;
  static inline engine::StaticEvent<float> OnProgressRatioChanged;
  static inline engine::StaticEvent<int> OnProgressStarChanged;
  static inline engine::StaticEvent<std::int64_t> OnProgressScoreChanged;
  static inline engine::StaticEvent<> OnRevived;
};

}  // namespace framework
