#include "engine/input/SdlInput.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

namespace {

Vector2 FromWindow(int x, int y, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  float sx = windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1.0f;
  float sy = windowHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(pixelHeight - 1) - static_cast<float>(y) * sy};
}

}  // namespace

bool SdlInput::HandleEvent(const SDL_Event& e, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      EPointerAction action = e.type == SDL_FINGERDOWN ? EPointerAction::Down
                              : e.type == SDL_FINGERUP ? EPointerAction::Up
                                                       : EPointerAction::Move;
      Vector2 p{e.tfinger.x * static_cast<float>(pixelWidth), (1.0f - e.tfinger.y) * static_cast<float>(pixelHeight)};
      Input::QueueEvent({EPointerSource::Touch, static_cast<std::int64_t>(e.tfinger.fingerId), action, p});
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // SDL's copy of a touch
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Vector2 p = FromWindow(e.button.x, e.button.y, windowWidth, windowHeight, pixelWidth, pixelHeight);
      if (e.button.button == SDL_BUTTON_LEFT)
        Input::QueueEvent({EPointerSource::Mouse, 0, down ? EPointerAction::Down : EPointerAction::Up, p});
      else if (e.button.button == SDL_BUTTON_RIGHT)
        Input::QueueMouseButton(1, down);
      else if (e.button.button == SDL_BUTTON_MIDDLE)
        Input::QueueMouseButton(2, down);
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Vector2 p = FromWindow(e.motion.x, e.motion.y, windowWidth, windowHeight, pixelWidth, pixelHeight);
      Input::QueueEvent({EPointerSource::Mouse, 0, EPointerAction::Move, p});
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine
