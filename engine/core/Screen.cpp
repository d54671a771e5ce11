/*
 * Keeps the screen size and density in a ScreenState held by the current world; getters and
 * setters alike look it up afresh, so another current world means other values.
 */
#include "engine/core/Screen.h"

#include "engine/core/World.h"

namespace engine {

namespace {
struct ScreenState {
  int width = 540;
  int height = 960;
  float dpi = 160.0f;
};
ScreenState& S() { return World::Current().Get<ScreenState>(); }
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
float Screen::Dpi() { return S().dpi; }
void Screen::SetSize(int width, int height) {
  S().width = width;
  S().height = height;
}
void Screen::SetDpi(float dpi) { S().dpi = dpi; }

}  // namespace engine
