/*
 * Derives shape and size afresh from the engine's screen values on each call, so a rotation or
 * resize shows in the next result. IsTablet and GetAspectVector2 build on the measuring methods.
 */
#include "framework/general/HelperScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"

namespace framework {

float HelperScreen::GetAspectRatio() {
  auto width = static_cast<float>(engine::Screen::Width());
  auto height = static_cast<float>(engine::Screen::Height());
  return std::max(width, height) / std::min(width, height);
}

float HelperScreen::GetPhysicalWidth() { return static_cast<float>(engine::Screen::Width()) / engine::Screen::Dpi(); }

float HelperScreen::GetPhysicalHeight() { return static_cast<float>(engine::Screen::Height()) / engine::Screen::Dpi(); }

float HelperScreen::GetPhysicalSize() {
  float width = GetPhysicalWidth();
  float height = GetPhysicalHeight();
  return std::sqrt(width * width + height * height);
}

bool HelperScreen::IsTablet() {
  int longer = std::max(engine::Screen::Width(), engine::Screen::Height());
  // A 2048 x 1536 screen at 264 dpi passes: its diagonal is about 9.7 inches and its ratio about
  // 1.33.
  return longer >= 800 && GetPhysicalSize() >= 6.5f && GetAspectRatio() < 2.0f;
}

engine::Vector2Int HelperScreen::GetAspectVector2() {
  float r = GetAspectRatio();
  if (r >= 2.0f) return {2, 1};
  if (r >= 1.7f) return {16, 9};
  if (r > 1.6f) return {5, 3};
  // Exact equality works for sizes such as 1280 x 800, whose quotient rounds to the same float as
  // 1.6f.
  if (r == 1.6f) return {16, 10};
  if (r >= 1.5f) return {3, 2};
  return {4, 3};
}

}  // namespace framework
