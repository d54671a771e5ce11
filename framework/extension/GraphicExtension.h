#pragma once

namespace engine {
class Graphic;
}

namespace framework {

// Size helpers for UI graphics.
class GraphicExtension {
 public:
  // Shrinks to fit within the bounds, keeping the aspect; a bound of 0 does not count.
  static void ClampSize(engine::Graphic& g, float maxWidth, float maxHeight);
  // Scales up or down until one side meets its bound, keeping the aspect.
  static void ExtendSize(engine::Graphic& g, float maxWidth, float maxHeight);
  // The picture's own size first, then ClampSize / ExtendSize.
  static void SetNativeSizeWithClamp(engine::Graphic& g, float maxWidth, float maxHeight);
  static void SetNativeSizeWithExtend(engine::Graphic& g, float maxWidth, float maxHeight);
};

}  // namespace framework
