#pragma once
#include <memory>
#include <optional>

#include "engine/core/World.h"
#include "engine/vibration/testing/ScriptedVibrator.h"
#include "framework/vibrate/VibrateManager.h"

namespace framework {

// The vibrate manager in a world of its own, with an in-memory preference store and a vibrator of
// the test's choice: the scripted one unless another is given.
class VibrateWorld {
 public:
  // Makes the world with `device` as its vibrator, then the manager.
  void Start(std::unique_ptr<engine::IVibrator> device = nullptr);
  void Stop();

  VibrateManager* Manager() const { return _manager; }
  // The scripted vibrator; only when the world has it.
  engine::ScriptedVibrator& Device() const { return *_device; }

 private:
  std::optional<engine::World> _world;
  engine::ScriptedVibrator* _device = nullptr;
  VibrateManager* _manager = nullptr;
};

}  // namespace framework
