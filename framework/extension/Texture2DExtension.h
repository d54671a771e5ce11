#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Texture2D.h"

namespace framework {

// Whole-image operations on CPU-readable textures. Pixels are rows from the bottom up: (x, y) is at
// y * width + x, y = 0 the bottom row.
//
// Most operations take `createNew`: with it the result goes into a new texture (8-bit RGBA, no
// mipmaps, the source's filter mode) which is returned and the source stays as it was; without it
// the result is written back into the given texture (resized when the result's size differs), which
// is returned. Every write ends by applying the texture.
class Texture2DExtension {
 public:
  using TexturePtr = std::shared_ptr<engine::Texture2D>;

  enum class ERotation { Left = 0, Right = 1, HalfCircle = 2 };
  // How a stored camera picture is oriented.
  enum class EOrientation {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7
  };

  static TexturePtr Copy(const engine::Texture2D& texture);
  // Left: a quarter turn counter-clockwise; Right: clockwise. Quarter turns swap width and height.
  static TexturePtr Rotate(const TexturePtr& texture, ERotation rotation, bool createNew = false);
  static TexturePtr FlipHorizontal(const TexturePtr& texture, bool createNew = false);
  static TexturePtr FlipVertical(const TexturePtr& texture, bool createNew = false);
  // Turns a camera picture upright. An orientation outside the enumeration returns the texture
  // unchanged without `createNew`, and none with it.
  static TexturePtr CorrectIOSRotate(const TexturePtr& texture, EOrientation imageOrientation, bool createNew = false);

  // A readable copy of any texture (a render target too), made on the graphics device: drawn into a
  // temporary target and read back. The caller owns the result.
  static TexturePtr Decompress(const engine::Texture& texture);
  // PNG bytes of any texture: encoded directly when it can be, else through Decompress.
  static std::vector<std::uint8_t> EncodeToPNGWithDecompress(const engine::Texture& texture);

  // Each pixel becomes its BT.601 luma, opaque.
  static TexturePtr ConvertTextureToGrayscale(const TexturePtr& texture, bool createNew = false);
  // The centred square of side min(width, height); an odd extra row goes at the top, column at the right.
  static TexturePtr MakeSquare(const TexturePtr& texture, bool createNew = false);
  // Nearest-neighbour resampling; sample positions are rounded half to even.
  static TexturePtr ScaleTexture(const TexturePtr& texture, int targetWidth, int targetHeight, bool createNew = false);
  // Every pixel becomes a scale x scale block.
  static TexturePtr ScalePixelizeTexture(const TexturePtr& texture, int scale, bool createNew = false);
  // Adds the watermark into the top-right corner (its alpha at half weight); the watermark must fit.
  static TexturePtr AddWatermark(const TexturePtr& texture, const engine::Texture2D& watermark, bool createNew = false);
  // Blends the overlay (stretched to the texture's size) over the texture by the overlay's alpha.
  static TexturePtr AddOverlay(const TexturePtr& texture, const engine::Texture2D& overlay, bool createNew = false);
  // Multiplies every pixel by `color`, channel by channel.
  static TexturePtr MultipleColor(const TexturePtr& texture, engine::Color color, bool createNew = false);
};

}  // namespace framework
