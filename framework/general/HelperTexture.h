#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {
class Texture2D;
}  // namespace engine

namespace framework {

// Textures from and to image files, blocking or in the background, and plain single-colour
// textures. Textures are made, decoded and read on the main thread only; the background forms
// leave only the file work (and, for saves, the PNG encoding of pixels taken on the main thread) to
// the worker pool. Saves replace the file atomically. Main thread only.
class HelperTexture {
 public:
  using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D> texture)>;
  using SaveCallback = std::function<void(bool success)>;

  // The PNG or JPEG file at `path` as a new 8-bit RGBA texture without mipmaps (of the image's
  // size); none when there is no file or it is not an image (logged).
  static std::shared_ptr<engine::Texture2D> LoadTexture(const std::string& path);
  // Writes the texture as PNG (Texture2DExtension::EncodeToPNGWithDecompress), creating or replacing
  // the file. False, logged, on failure.
  static bool SaveTexture(const engine::Texture2D& texture, const std::string& path);
  // As LoadTexture in the background: the bytes are read on the worker, decoded on the main thread
  // in a later frame. A missing file calls back at once with none. `callback` is required.
  static void LoadTextureAsync(const std::string& path, TextureCallback callback);
  // As SaveTexture in the background: the pixels are taken now, the PNG is encoded and written on
  // the worker, so a large picture never stalls a frame. `callback` may be empty.
  static void SaveTextureAsync(const engine::Texture2D& texture, const std::string& path, SaveCallback callback = {});
  // A new width x height 8-bit RGBA texture without mipmaps, every pixel `color`, applied.
  static std::shared_ptr<engine::Texture2D> CreateTextureWithColor(int width, int height, engine::Color color);
};

}  // namespace framework
