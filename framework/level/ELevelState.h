#pragma once
#include <cstdint>
#include <string_view>

namespace framework {

// The level flow's states.
enum class ELevelState : std::int32_t {
  None = 0,            // not started, or forced by a reset
  Home = 1,            // home screen between levels
  Tutorial = 2,        // the tutorial runs
  Play = 3,            // the level runs
  Pause = 4,           // the level is paused; game time is frozen
  BeforeComplete = 5,  // the level has ended and the completion delay runs
  Complete = 6,        // the level was won
  GameOver0 = 7,       // the level was lost; a continue is offered with a countdown
  WatchAds = 8,        // the rewarded video of the continue is playing
  GameOver1 = 9,       // the level was lost for good
};

constexpr std::string_view ToString(ELevelState s) {
  switch (s) {
    case ELevelState::None:
      return "None";
    case ELevelState::Home:
      return "Home";
    case ELevelState::Tutorial:
      return "Tutorial";
    case ELevelState::Play:
      return "Play";
    case ELevelState::Pause:
      return "Pause";
    case ELevelState::BeforeComplete:
      return "BeforeComplete";
    case ELevelState::Complete:
      return "Complete";
    case ELevelState::GameOver0:
      return "GameOver0";
    case ELevelState::WatchAds:
      return "WatchAds";
    case ELevelState::GameOver1:
      return "GameOver1";
  }
  return "?";
}

}  // namespace framework
