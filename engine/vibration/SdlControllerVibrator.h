#pragma once
#include <cstdint>

#include "engine/vibration/IVibrator.h"

struct _SDL_GameController;

namespace engine {

// The desktop's vibrator: the rumble of a connected game controller. The first controller that can
// rumble is taken when asked for and kept while it stays connected; with none connected the back
// end reports no vibrator. The controller subsystem starts on the first question and stops with the
// back end. The rumble ends by itself after its length when the platform's event pump runs (the
// window build's frames), as the controller's state is updated there.
class SdlControllerVibrator final : public IVibrator {
 public:
  // The default vibration: both motors at three quarters for half a second.
  static constexpr std::uint16_t DEFAULT_STRENGTH = 0xC000;
  static constexpr std::uint32_t DEFAULT_DURATION_MS = 500;

  SdlControllerVibrator() = default;
  SdlControllerVibrator(const SdlControllerVibrator&) = delete;
  SdlControllerVibrator& operator=(const SdlControllerVibrator&) = delete;
  ~SdlControllerVibrator() override;

  bool HasVibrator() override;
  bool Vibrate() override;

 private:
  // The controller to rumble, looked for again when the kept one went; none when there is none.
  _SDL_GameController* Controller();
  void Close();

  bool _started = false;  // the controller subsystem is ours to stop
  bool _startFailed = false;
  _SDL_GameController* _controller = nullptr;
};

}  // namespace engine
