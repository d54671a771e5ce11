/*
 * Holds a texture's pixels in main memory and copies them to the graphics device on demand. The
 * format picks one of two buffers, and Put and At hide that choice behind a pixel index. Pixel
 * writes change memory only; Apply, Reinitialize and a sampling change raise _version, and Prepare
 * uploads when that number differs from the one last sent. A run of writes therefore needs one
 * Apply at its end.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
// Widening each side before the product keeps 50000 x 50000 = 2500000000 exact, which a 32-bit int
// could not hold; a negative side counts as 0.
std::size_t Area(int w, int h) {
  return static_cast<std::size_t>(w > 0 ? w : 0) * static_cast<std::size_t>(h > 0 ? h : 0);
}
}  // namespace

// A size below 1 becomes 1 here, while Reinitialize refuses it; either way both sides stay at
// least 1, which the clamping in GetPixel needs.
Texture2D::Texture2D(int width, int height, ETextureFormat format, bool mipChain)
    : Texture(width > 0 ? width : 1, height > 0 ? height : 1), _format(format), _mipChain(mipChain) {
  _sampling.mipmaps = mipChain;
  Clear();
}

void Texture2D::Clear() {
  // Only the format's own buffer holds the pixels; the other gives its room back.
  std::vector<Color32>().swap(_pixels);
  std::vector<std::uint8_t>().swap(_alpha);
  const std::size_t area = Area(_width, _height);
  // RGB24 starts opaque, so its alpha reads as 1 before the first write; the other formats start
  // with alpha 0.
  if (_format == ETextureFormat::Alpha8)
    _alpha.assign(area, 0);
  else
    _pixels.assign(area, _format == ETextureFormat::RGB24 ? Color32(0, 0, 0, 255) : Color32(0, 0, 0, 0));
}

// The index is not checked here, so callers must bound it first.
void Texture2D::Put(std::size_t index, Color32 c) {
  if (_format == ETextureFormat::Alpha8) {
    _alpha[index] = c.a;
  } else {
    // SetPixels32 and ReadPixels come here without passing through Store, so the opaque alpha has
    // to be enforced at this point too.
    if (_format == ETextureFormat::RGB24) c.a = 255;
    _pixels[index] = c;
  }
}

Color32 Texture2D::At(std::size_t index) const {
  return _format == ETextureFormat::Alpha8 ? Color32(255, 255, 255, _alpha[index]) : _pixels[index];
}

Texture2D::~Texture2D() { Graphics::ReleaseTexture(_gpu); }

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, ETextureFormat format, bool mipChain) {
  return std::make_shared<Texture2D>(width, height, format, mipChain);
}

Color32 Texture2D::Store(Color c) const {
  Color32 v = Color32::From(c);
  if (_format == ETextureFormat::RGB24) v.a = 255;
  return v;
}

Color Texture2D::GetPixel(int x, int y) const {
  // On a 4 x 4 texture (-3, 9) becomes (0, 3), which is index 3 * 4 + 0 = 12.
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  return At(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)).ToColor();
}

void Texture2D::SetPixel(int x, int y, Color color) {
  // Unlike a read, a write outside the texture is dropped, without a log, rather than moved to the
  // edge.
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  Put(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x), Store(color));
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out(Area(_width, _height));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = At(i).ToColor();
  return out;
}

std::vector<Color32> Texture2D::GetPixels32() const {
  if (_format != ETextureFormat::Alpha8) return _pixels;
  std::vector<Color32> out(_alpha.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = At(i);
  return out;
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
  std::vector<Color> out;
  if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x + blockWidth > _width || y + blockHeight > _height) {
    Log::Error("Texture2D::GetPixels: block ({}, {}, {} x {}) lies outside the {} x {} texture", x, y, blockWidth,
               blockHeight, _width, _height);
    return out;
  }
  // In a texture 4 wide, the block (1, 2, 2 x 1) reads indices 2 * 4 + 1 = 9 and 10.
  out.reserve(Area(blockWidth, blockHeight));
  for (int row = 0; row < blockHeight; ++row)
    for (int col = 0; col < blockWidth; ++col)
      out.push_back(
          At(static_cast<std::size_t>(y + row) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x + col))
              .ToColor());
  return out;
}

void Texture2D::SetPixels(std::span<const Color> colors) { SetPixels(0, 0, _width, _height, colors); }

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
  // Bounds and count are both tested before the first Put, so a refused call changes no pixel.
  if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x + blockWidth > _width || y + blockHeight > _height ||
      colors.size() != Area(blockWidth, blockHeight)) {
    Log::Error("Texture2D::SetPixels: {} colours do not fill block ({}, {}, {} x {}) of the {} x {} texture",
               colors.size(), x, y, blockWidth, blockHeight, _width, _height);
    return;
  }
  // The colours are taken in the order the block GetPixels returns them, so its result can be
  // written back as it is.
  std::size_t i = 0;
  for (int row = 0; row < blockHeight; ++row)
    for (int col = 0; col < blockWidth; ++col)
      Put(static_cast<std::size_t>(y + row) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x + col),
          Store(colors[i++]));
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
  if (colors.size() != Area(_width, _height)) {
    Log::Error("Texture2D::SetPixels32: {} colours for a {} x {} texture", colors.size(), _width, _height);
    return;
  }
  // RGBA32 stores each colour as given, so a plain copy does; the other formats need Put to force
  // or extract the alpha.
  if (_format == ETextureFormat::RGBA32) {
    std::copy(colors.begin(), colors.end(), _pixels.begin());
    return;
  }
  for (std::size_t i = 0; i < colors.size(); ++i) Put(i, colors[i]);
}

void Texture2D::SetAlpha(std::span<const std::uint8_t> alpha) {
  if (alpha.size() != Area(_width, _height)) {
    Log::Error("Texture2D::SetAlpha: {} values for a {} x {} texture", alpha.size(), _width, _height);
    return;
  }
  // RGB24 matches neither branch and so stays opaque.
  if (_format == ETextureFormat::Alpha8) {
    std::copy(alpha.begin(), alpha.end(), _alpha.begin());
  } else if (_format == ETextureFormat::RGBA32) {
    for (std::size_t i = 0; i < alpha.size(); ++i) _pixels[i].a = alpha[i];
  }
}

bool Texture2D::Reinitialize(int width, int height) { return Reinitialize(width, height, _format, _mipChain); }

bool Texture2D::Reinitialize(int width, int height, ETextureFormat format, bool mipChain) {
  if (width <= 0 || height <= 0) {
    Log::Error("Texture2D::Reinitialize: {} x {} is not a texture size", width, height);
    return false;
  }
  _width = width;
  _height = height;
  _format = format;
  _mipChain = mipChain;
  _sampling.mipmaps = mipChain;
  // Clear sizes the buffer from the fields set above, so it must come after them.
  Clear();
  ++_version;
  return true;
}

void Texture2D::Apply(bool updateMipmaps) {
  (void)updateMipmaps;  // mipmaps, when the texture has them, are always rebuilt from the pixels
  // Raised first, because Prepare skips the upload while the versions agree; with a null device,
  // the raised number leaves the upload to a later Prepare.
  ++_version;
  IGraphicsDevice& device = Graphics::Device();
  if (!device.IsNull()) Prepare(device);
}

void Texture2D::ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps) {
  (void)recalculateMipMaps;
  RenderTexture* active = RenderTexture::GetActive();
  int targetWidth = 0, targetHeight = 0;
  IGraphicsDevice& device = Graphics::Device();
  if (active) {
    std::uint32_t target = active->PrepareTarget(device);
    device.SetRenderTarget(target);
    targetWidth = active->Width();
    targetHeight = active->Height();
  } else {
    device.SetRenderTarget(0);
    targetWidth = Screen::Width();
    targetHeight = Screen::Height();
  }
  int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
  int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  // Clip against the target, then against this texture.
  if (sx < 0) {
    // The destination moves along with the source edge: sx = -3, w = 10, destX = 0 becomes sx = 0,
    // w = 7, destX = 3, so the remaining columns land where they would have anyway.
    destX -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    destY -= sy;
    h += sy;
    sy = 0;
  }
  w = std::min(w, targetWidth - sx);
  h = std::min(h, targetHeight - sy);
  if (destX < 0) {
    // The mirror case: destX = -2 skips the first two source columns, so sx grows by 2 and w
    // shrinks by 2.
    sx -= destX;
    w += destX;
    destX = 0;
  }
  if (destY < 0) {
    sy -= destY;
    h += destY;
    destY = 0;
  }
  w = std::min(w, _width - destX);
  h = std::min(h, _height - destY);
  // A rectangle wholly outside either side ends with a zero or negative size, and must stop before
  // the block is allocated.
  if (w <= 0 || h <= 0) return;
  std::vector<Color32> block(Area(w, h));
  device.ReadPixels(sx, sy, w, h, block.data());
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      // Two strides meet here: the block is packed w to a row, the texture _width to a row.
      Put(static_cast<std::size_t>(destY + row) * static_cast<std::size_t>(_width) +
              static_cast<std::size_t>(destX + col),
          block[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col)]);
    }
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) { return ImageConversion::LoadImage(*this, bytes); }
std::vector<std::uint8_t> Texture2D::EncodeToPNG() const { return ImageConversion::EncodeToPNG(*this); }
std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
  return ImageConversion::EncodeToJPG(*this, quality);
}

std::uint32_t Texture2D::Prepare(IGraphicsDevice& device) const {
  // An id is valid only on the device that made it, so another serial means a new texture. Its
  // version 0 never equals _version, which starts at 1 and only rises, so the upload below
  // follows.
  if (_gpu.device != device.Serial() || _gpu.id == 0) {
    _gpu = {device.CreateTexture(), device.Serial(), 0};
  }
  if (_gpu.version != _version) {
    if (_format == ETextureFormat::Alpha8)
      device.UpdateAlphaTexture(_gpu.id, _width, _height, _alpha.data(), _sampling);
    else
      device.UpdateTexture(_gpu.id, _width, _height, _pixels.data(), _sampling);
    _gpu.version = _version;
  }
  return _gpu.id;
}

}  // namespace engine
