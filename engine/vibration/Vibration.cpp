/*
 * Keeps one vibrator back end in each world's state. Device makes it on the first call, and the
 * registered system moves it on through Update, which finds the state without creating it.
 */
#include "engine/vibration/Vibration.h"

#include "engine/core/EngineSystems.h"
#include "engine/core/World.h"
#if defined(__ANDROID__)
#include "engine/vibration/AndroidVibrator.h"
#else
#include "engine/vibration/SdlControllerVibrator.h"
#endif

namespace engine {

namespace {
struct VibrationState {
  std::unique_ptr<IVibrator> device;
};
// Evaluated for its side effect: initializing this constant registers the system.
const bool PROVIDED = EngineSystems::Provide(ESystem::Vibration, [](World&) { Vibration::Update(); });
VibrationState& S() { return World::Current().Get<VibrationState>(); }
}  // namespace

IVibrator& Vibration::Device() {
  VibrationState& s = S();
  if (!s.device) {
#if defined(__ANDROID__)
    s.device = std::make_unique<AndroidVibrator>();
#else
    s.device = std::make_unique<SdlControllerVibrator>();
#endif
  }
  return *s.device;
}

std::unique_ptr<IVibrator> Vibration::SetDevice(std::unique_ptr<IVibrator> device) {
  VibrationState& s = S();
  // The old back end is moved out first, so the caller receives it alive and decides when it is
  // destroyed.
  std::unique_ptr<IVibrator> previous = std::move(s.device);
  s.device = std::move(device);
  return previous;
}

void Vibration::Update() {
  // A world whose program never asked for its vibrator has none to move on.
  if (VibrationState* s = World::Current().Find<VibrationState>(); s && s->device) s->device->Update();
}

}  // namespace engine
