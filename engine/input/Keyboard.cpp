/*
 * Keeps the key states of each world. Presses and releases wait in a queue until Update replays
 * them in order, so queueing one does not change what the getters report before then. Install
 * hooks Update into the player loop.
 */
#include "engine/input/Keyboard.h"

#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"

namespace engine {

struct Keyboard::State {
  std::array<bool, COUNT> held{};
  std::array<bool, COUNT> down{};
  std::array<bool, COUNT> up{};
  std::vector<std::pair<EKey, bool>> queue;
  bool installed = false;
};

Keyboard::State& Keyboard::S() { return World::Current().Get<State>(); }

bool Keyboard::GetKey(EKey key) { return S().held[Index(key)]; }
bool Keyboard::GetKeyDown(EKey key) { return S().down[Index(key)]; }
bool Keyboard::GetKeyUp(EKey key) { return S().up[Index(key)]; }
void Keyboard::QueueKey(EKey key, bool down) { S().queue.emplace_back(key, down); }

void Keyboard::Install() {
  State& s = S();
  if (s.installed) return;
  s.installed = true;
  // After the window's event pump (order -100).
  PlayerLoop::AddSystem(
      EPlayerLoopPhase::EarlyUpdate, [] { Update(); }, -50);
}

void Keyboard::Update() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  for (auto [key, pressed] : s.queue) {
    std::size_t i = Index(key);
    // Edges are judged against held as it changes during the replay: a press and release in one
    // frame set both down and up, and a press of a held key sets neither.
    if (pressed && !s.held[i]) s.down[i] = true;
    if (!pressed && s.held[i]) s.up[i] = true;
    s.held[i] = pressed;
  }
  s.queue.clear();
}

// Leaves installed set: the system stays in the player loop, and a later Install must not add a
// second one.
void Keyboard::Reset() {
  State& s = S();
  s.held.fill(false);
  s.down.fill(false);
  s.up.fill(false);
  s.queue.clear();
}

}  // namespace engine
