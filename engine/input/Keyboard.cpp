/*
 * Keeps held, pressed and released flags for each key of the current world. Key events are only
 * queued when they arrive, and Update turns them into flags, so the answers stay the same between
 * two updates.
 */
#include "engine/input/Keyboard.h"

#include "engine/core/EngineSystems.h"
#include "engine/core/World.h"

namespace engine {

struct Keyboard::State {
  std::array<bool, COUNT> held{};
  std::array<bool, COUNT> down{};
  std::array<bool, COUNT> up{};
  std::vector<std::pair<EKey, bool>> queue;
};

Keyboard::State& Keyboard::S() { return World::Current().Get<State>(); }

// The world's Keyboard system reads what was queued, once something has used the keyboard there.
const bool Keyboard::PROVIDED = EngineSystems::Provide(ESystem::Keyboard, [](World& world) {
  if (world.Find<State>()) Update();
});

bool Keyboard::GetKey(EKey key) { return S().held[Index(key)]; }
bool Keyboard::GetKeyDown(EKey key) { return S().down[Index(key)]; }
bool Keyboard::GetKeyUp(EKey key) { return S().up[Index(key)]; }
void Keyboard::QueueKey(EKey key, bool down) { S().queue.emplace_back(key, down); }

void Keyboard::Update() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  for (auto [key, pressed] : s.queue) {
    std::size_t i = Index(key);
    // Comparing with held ignores a repeated press. A press and release in one batch set both down
    // and up, so a quick tap is not lost.
    if (pressed && !s.held[i]) s.down[i] = true;
    if (!pressed && s.held[i]) s.up[i] = true;
    s.held[i] = pressed;
  }
  s.queue.clear();
}

void Keyboard::Reset() {
  State& s = S();
  s.held.fill(false);
  s.down.fill(false);
  s.up.fill(false);
  s.queue.clear();
}

}  // namespace engine
