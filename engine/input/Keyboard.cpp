#include "engine/input/Keyboard.h"

#include "engine/core/PlayerLoop.h"

namespace engine {

void Keyboard::Install() {
  if (_installed) return;
  _installed = true;
  // After the window's event pump (order -100).
  PlayerLoop::AddSystem(EPlayerLoopPhase::EarlyUpdate, [] { Update(); }, -50);
  PlayerLoop::AddResetHook([] { Reset(); });
}

void Keyboard::Update() {
  _down.fill(false);
  _up.fill(false);
  for (auto [key, pressed] : _queue) {
    std::size_t i = Index(key);
    if (pressed && !_held[i]) _down[i] = true;
    if (!pressed && _held[i]) _up[i] = true;
    _held[i] = pressed;
  }
  _queue.clear();
}

void Keyboard::Reset() {
  _held.fill(false);
  _down.fill(false);
  _up.fill(false);
  _queue.clear();
}

}  // namespace engine
