#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

enum class ETextureFormat { RGBA32, RGB24, Alpha8 };

// A texture whose pixels the CPU can read and write. Pixels are rows from the bottom up: pixel
// (x, y) is at index y * width + x, y = 0 being the bottom row. They are kept as 8-bit channels, so
// colours written as floats are clamped to 0..1; an RGB24 texture keeps alpha at 1. An Alpha8
// texture keeps one byte a pixel, on the device too: it reads and samples as white with that alpha
// (masks, distance fields). Writes reach the graphics device at Apply.
class Texture2D final : public Texture {
 public:
  Texture2D(int width, int height, ETextureFormat format = ETextureFormat::RGBA32, bool mipChain = false);
  ~Texture2D() override;
  static std::shared_ptr<Texture2D> Create(int width, int height, ETextureFormat format = ETextureFormat::RGBA32,
                                           bool mipChain = false);

  ETextureFormat Format() const { return _format; }
  bool MipChain() const { return _mipChain; }
  bool IsReadable() const { return true; }

  // Coordinates outside the texture are clamped to its edge.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  std::vector<Color> GetPixels() const;
  // A block of the texture, rows from the bottom up; the block must lie inside the texture.
  std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
  // Needs exactly width * height colours; otherwise the error is logged and nothing changes.
  void SetPixels(std::span<const Color> colors);
  void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
  std::vector<Color32> GetPixels32() const;
  void SetPixels32(std::span<const Color32> colors);
  // The stored colours of an RGBA32 or RGB24 texture; empty for Alpha8 (see RawAlpha).
  const std::vector<Color32>& RawPixels() const { return _pixels; }
  // The stored alpha of an Alpha8 texture; empty for the other formats.
  const std::vector<std::uint8_t>& RawAlpha() const { return _alpha; }
  // Needs exactly width * height values: the alpha of every pixel (RGB24 keeps 1); otherwise the
  // error is logged and nothing changes.
  void SetAlpha(std::span<const std::uint8_t> alpha);

  // New size (and format); the pixels become transparent black.
  bool Reinitialize(int width, int height);
  bool Reinitialize(int width, int height, ETextureFormat format, bool mipChain);
  // Uploads the pixels to the graphics device.
  void Apply(bool updateMipmaps = true);

  // Copies a rectangle of the active render target (or of the screen when none is active) into the
  // texture at (destX, destY). Parts that fall outside either are skipped.
  void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps = true);

  // Decodes PNG or JPEG bytes into the texture, which takes the image's size. False, with the error
  // logged and the texture unchanged, when the bytes are not an image.
  bool LoadImage(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> EncodeToPNG() const;
  std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

  std::uint32_t Prepare(IGraphicsDevice& device) const override;

 private:
  void SamplingChanged() override { ++_version; }
  Color32 Store(Color c) const;
  void Put(std::size_t index, Color32 c);
  Color32 At(std::size_t index) const;
  void Clear();

  ETextureFormat _format;
  bool _mipChain;
  std::vector<Color32> _pixels;      // RGBA32, RGB24
  std::vector<std::uint8_t> _alpha;  // Alpha8
  std::uint64_t _version = 1;
  mutable GpuHandle _gpu;
};

}  // namespace engine
