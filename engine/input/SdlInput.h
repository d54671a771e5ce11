#pragma once

union SDL_Event;

namespace engine {

// Turns SDL's touch and mouse events into the input system's pointer events. The window's event
// pump hands every event here; the sizes convert SDL's coordinates (window points, top-left origin;
// touches normalised) into screen pixels from the bottom-left corner.
class SdlInput {
 public:
  // True when the event was a touch or mouse event.
  static bool HandleEvent(const SDL_Event& event, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
};

}  // namespace engine
