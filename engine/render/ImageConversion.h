#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/platform/OutputFile.h"

namespace engine {

class Texture2D;

// A decoded image: rows from the bottom up, 8-bit RGBA.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;
};

// PNG and JPEG encoding and decoding. Our images are stored bottom row first; the files hold the
// top row first, so rows are flipped on the way in and out.
class ImageConversion {
 public:
  // PNG with 3 channels (alpha dropped) or 4.
  static std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels, int channels = 4);
  // JPEG of quality 1..100; alpha is dropped.
  static std::vector<std::uint8_t> EncodeJpg(int width, int height, std::span<const Color32> pixels, int quality = 75);
  // PNG or JPEG (or any format the decoder knows); nothing, with the reason logged, otherwise.
  static std::optional<DecodedImage> Decode(std::span<const std::uint8_t> bytes);

  static std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);
  static std::vector<std::uint8_t> EncodeToJPG(const Texture2D& texture, int quality = 75);
  static bool LoadImage(Texture2D& texture, std::span<const std::uint8_t> bytes);

  // An image file as a new texture; nothing, with the reason logged, when it cannot be read.
  static std::shared_ptr<Texture2D> LoadTextureFile(const std::filesystem::path& path);
  // Writes bytes to a file of the given kind (OutputFile), so that nobody ever sees half a file at
  // `path`; a missing folder is made. False, with the reason logged, on failure.
  static bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                        EOutputKind kind = EOutputKind::File);
};

}  // namespace engine
