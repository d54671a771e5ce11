#include "engine/vibration/SdlControllerVibrator.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

SdlControllerVibrator::~SdlControllerVibrator() {
  Close();
  if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlControllerVibrator::Close() {
  if (_controller) SDL_GameControllerClose(_controller);
  _controller = nullptr;
}

SDL_GameController* SdlControllerVibrator::Controller() {
  if (!_started) {
    if (_startFailed) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      // Said once: a desktop without controller support simply has no vibrator.
      Log::Warning("vibration: no game controller support ({})", SDL_GetError());
      _startFailed = true;
      return nullptr;
    }
    _started = true;
  }
  if (_controller && SDL_GameControllerGetAttached(_controller)) return _controller;
  Close();
  SDL_JoystickUpdate();  // finds controllers plugged in since the last look
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (!c) continue;
    if (SDL_GameControllerHasRumble(c)) {
      _controller = c;
      break;
    }
    SDL_GameControllerClose(c);
  }
  return _controller;
}

bool SdlControllerVibrator::HasVibrator() { return Controller() != nullptr; }

bool SdlControllerVibrator::Vibrate() {
  SDL_GameController* c = Controller();
  if (!c) return false;
  if (SDL_GameControllerRumble(c, DEFAULT_STRENGTH, DEFAULT_STRENGTH, DEFAULT_DURATION_MS) != 0) {
    Log::Error("vibration: the controller refused to rumble ({})", SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
