/*
 * Works out the canvas scale from the screen size and the chosen mode.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Reflection.h"

namespace engine {

float CanvasScaler::ScaleFor(Vector2 screen) const {
  // Sizes of zero or less have no usable logarithm. The floor keeps the scale above zero, as
  // Canvas divides by it.
  if (_scaleMode == EScaleMode::ConstantPixelSize || _referenceResolution.x <= 0 || _referenceResolution.y <= 0 ||
      screen.x <= 0 || screen.y <= 0)
    return std::max(_scaleFactor, 0.0001f);
  // For 1080 x 2400 against 1080 x 1920, w is 0 and h about 0.32; a match of 0.5 gives about
  // 1.118.
  float w = std::log2(screen.x / _referenceResolution.x), h = std::log2(screen.y / _referenceResolution.y);
  return std::exp2(w + (h - w) * Mathf::Clamp01(_matchWidthOrHeight));
}

void CanvasScaler::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_scaleMode", _scaleMode);
  v("_referenceResolution", _referenceResolution);
  v("_matchWidthOrHeight", _matchWidthOrHeight);
  v("_scaleFactor", _scaleFactor);
}

}  // namespace engine
