#pragma once
#include <array>
#include <utility>
#include <vector>

namespace engine {

// The few keys the desktop build uses (the viewer, debugging). Phones have none; everything a
// player needs is a touch.
enum class EKey {
  Left,
  Right,
  Up,
  Down,
  Space,
  Return,
  Escape,
  Tab,
  N,
  P,
  R,
  S,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Count
};

// Key states per frame, per world, fed by the window's events and updated once per frame in EarlyUpdate after
// the events were pumped.
class Keyboard {
 public:
  static bool GetKey(EKey key);
  static bool GetKeyDown(EKey key);
  static bool GetKeyUp(EKey key);

  // Queues a press or release; the next Update applies it.
  static void QueueKey(EKey key, bool down);
  // What the world's Keyboard system (EngineSystems.h) runs each frame.
  static void Update();
  static void Reset();

 private:
  static constexpr std::size_t COUNT = static_cast<std::size_t>(EKey::Count);
  static std::size_t Index(EKey key) { return static_cast<std::size_t>(key); }
  // The current world's key states.
  struct State;
  static State& S();
  static const bool PROVIDED;
};

}  // namespace engine
