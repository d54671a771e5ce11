#pragma once
#include <optional>

#include "engine/core/World.h"
#include "engine/vibration/testing/ScriptedVibrator.h"
#include "framework/vibrate/VibrateManager.h"

namespace framework {

// The vibrate manager in a world of its own, with an in-memory preference store and the scripted
// device vibrator (whose default vibrations the fallback plays).
class VibrateWorld {
 public:
  // Makes the world and the manager, which initialises the phone's bridge on the way.
  void Start();
  void Stop();

  VibrateManager* Manager() const { return _manager; }
  engine::ScriptedVibrator& Device() const { return *_device; }

 private:
  std::optional<engine::World> _world;
  engine::ScriptedVibrator* _device = nullptr;
  VibrateManager* _manager = nullptr;
};

}  // namespace framework
