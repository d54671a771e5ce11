/*
 * Translates SDL events into queued input. Fingers and the left mouse button become pointer events
 * with positions in bottom-left pixels, the other mouse buttons go to Input by number, and mapped
 * keys go to Keyboard. Nothing is applied here, only queued. The return value tells the caller
 * whether the event was a touch or mouse event, and key events report false even when they were
 * queued.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"

namespace engine {

namespace {

// Scales window points to pixels, then flips y. With an 800x600 window on 1600x1200 pixels, the
// point (400, 0) becomes (800, 1199): the top row is pixelHeight - 1, not pixelHeight. A window
// size of zero falls back to a scale of 1 instead of dividing by it.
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
      // Finger coordinates are fractions of the window, so they scale by the pixel size directly
      // and need no window size: y = 0.25 on 1200 pixels gives 900 from the bottom.
      Vector2 p{e.tfinger.x * static_cast<float>(pixelWidth), (1.0f - e.tfinger.y) * static_cast<float>(pixelHeight)};
      Input::QueueEvent({EPointerSource::Touch, static_cast<std::int64_t>(e.tfinger.fingerId), action, p});
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Keys are recorded and left to the window as well (full screen, quit), so not consumed.
      if (e.key.repeat) return false;
      // These are keycodes, which follow the keyboard layout rather than the physical key. The
      // keypad digits have codes of their own and do not match the digits here. A key missing from
      // the table queues nothing.
      static const std::pair<SDL_Keycode, EKey> KEYS[] = {
          {SDLK_LEFT, EKey::Left},   {SDLK_RIGHT, EKey::Right},   {SDLK_UP, EKey::Up},         {SDLK_DOWN, EKey::Down},
          {SDLK_SPACE, EKey::Space}, {SDLK_RETURN, EKey::Return}, {SDLK_ESCAPE, EKey::Escape}, {SDLK_TAB, EKey::Tab},
          {SDLK_n, EKey::N},         {SDLK_p, EKey::P},           {SDLK_r, EKey::R},           {SDLK_s, EKey::S},
          {SDLK_0, EKey::Digit0},    {SDLK_1, EKey::Digit1},      {SDLK_2, EKey::Digit2},      {SDLK_3, EKey::Digit3},
          {SDLK_4, EKey::Digit4},    {SDLK_5, EKey::Digit5},      {SDLK_6, EKey::Digit6},      {SDLK_7, EKey::Digit7},
          {SDLK_8, EKey::Digit8},    {SDLK_9, EKey::Digit9}};
      for (auto [code, key] : KEYS)
        if (e.key.keysym.sym == code) Keyboard::QueueKey(key, e.type == SDL_KEYDOWN);
      return false;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // SDL's copy of a touch
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Vector2 p = FromWindow(e.button.x, e.button.y, windowWidth, windowHeight, pixelWidth, pixelHeight);
      // Only the left button is a pointer and carries a position; right and middle are plain
      // button states 1 and 2. Further buttons queue nothing but still count as mouse events.
      if (e.button.button == SDL_BUTTON_LEFT)
        Input::QueueEvent({EPointerSource::Mouse, 0, down ? EPointerAction::Down : EPointerAction::Up, p});
      else if (e.button.button == SDL_BUTTON_RIGHT)
        Input::QueueMouseButton(1, down);
      else if (e.button.button == SDL_BUTTON_MIDDLE)
        Input::QueueMouseButton(2, down);
      return true;
    }
    case SDL_MOUSEMOTION: {
      // As with the buttons, a touch already arrives as a finger event, so queueing its mouse copy
      // would report the same movement twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Vector2 p = FromWindow(e.motion.x, e.motion.y, windowWidth, windowHeight, pixelWidth, pixelHeight);
      // Motion is queued whether or not a button is held, under the same id 0 as the left button.
      Input::QueueEvent({EPointerSource::Mouse, 0, EPointerAction::Move, p});
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine
