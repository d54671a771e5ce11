/*
 * Sets up and takes down a world around the vibrate manager. The preference store and the vibrator
 * are put in place before the manager is first asked for.
 */
#include "tests/framework/vibrate/VibrateFixture.h"

#include <memory>

#include "engine/core/SceneManager.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/vibration/Vibration.h"
#include "framework/registry/FrameworkTypes.h"

namespace framework {

void VibrateWorld::Start(std::unique_ptr<engine::IVibrator> device) {
  Stop();
  _world.emplace();
  RegisterFrameworkTypes();
  engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
  if (!device) {
    auto scripted = std::make_unique<engine::ScriptedVibrator>();
    // Kept only for the scripted device; with a caller's own vibrator it stays null and Device()
    // must not be used.
    _device = scripted.get();
    device = std::move(scripted);
  }
  engine::Vibration::SetDevice(std::move(device));
  engine::SceneManager::CreateScene("Main");
  _manager = VibrateManager::Instance();
}

void VibrateWorld::Stop() {
  // Start calls this first, so a world can be restarted; without one, the global store is left
  // alone.
  if (!_world) return;
  _world.reset();  // while its store is still in place
  engine::Prefs::SetStore(nullptr);
  _manager = nullptr;
  _device = nullptr;
}

}  // namespace framework
