/*
 * Edits images in a read, compute, write cycle: most operations copy the pixels into a vector,
 * build the result there and hand it to Store, which picks the target by createNew, resizes it if
 * needed and applies it. AddWatermark instead writes back just a corner block, and Decompress gets
 * its pixels from the graphics device. Size, scale and fit checks come before any write, so a
 * refused call leaves the texture untouched. Texture pointers must be non-null.
 */
#include "framework/extension/Texture2DExtension.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Rect.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"

namespace framework {

namespace {

using engine::Color;
using engine::Texture2D;
using TexturePtr = Texture2DExtension::TexturePtr;

TexturePtr NewLike(const engine::Texture& source, int width, int height) {
  TexturePtr texture = Texture2D::Create(width, height, engine::ETextureFormat::RGBA32, false);
  texture->SetFilterMode(source.GetFilterMode());
  return texture;
}

// Puts `pixels` (width x height) where the operation's result goes.
TexturePtr Store(const TexturePtr& source, int width, int height, const std::vector<Color>& pixels, bool createNew) {
  TexturePtr target = createNew ? NewLike(*source, width, height) : source;
  // Resizing has to come before SetPixels, so that the texture matches the width x height values
  // it is given; a quarter turn of a 4 x 2 texture makes it 2 x 4 here first.
  if (!createNew && (target->Width() != width || target->Height() != height)) target->Reinitialize(width, height);
  target->SetPixels(pixels);
  target->Apply();
  return target;
}

// Rounds half to even, in single precision, as the sampling rule asks.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyintf(v)); }

}  // namespace

TexturePtr Texture2DExtension::Copy(const Texture2D& texture) {
  TexturePtr copy = NewLike(texture, texture.Width(), texture.Height());
  copy->SetPixels(texture.GetPixels());
  copy->Apply();
  return copy;
}

TexturePtr Texture2DExtension::Rotate(const TexturePtr& texture, ERotation rotation, bool createNew) {
  const int w = texture->Width(), h = texture->Height();
  const std::vector<Color> src = texture->GetPixels();
  std::vector<Color> out;
  out.reserve(src.size());
  switch (rotation) {
    case ERotation::HalfCircle:
      // Reading the row-major array backwards sends (x, y) to (w - 1 - x, h - 1 - y), which is a
      // half turn.
      out.assign(src.rbegin(), src.rend());
      return Store(texture, w, h, out, createNew);
    case ERotation::Left:
    case ERotation::Right:
      // Column x of the source, top to bottom, is row x of the turned-left image.
      for (int x = 0; x < w; ++x)
        for (int y = h - 1; y >= 0; --y) out.push_back(src[static_cast<std::size_t>(y * w + x)]);
      // A right turn is a left turn plus a half turn. For a 2 x 1 row A B, the left turn gives A
      // below B, and the reversal gives B below A.
      if (rotation == ERotation::Right) std::reverse(out.begin(), out.end());
      return Store(texture, h, w, out, createNew);
  }
  return texture;
}

TexturePtr Texture2DExtension::FlipHorizontal(const TexturePtr& texture, bool createNew) {
  const int w = texture->Width(), h = texture->Height();
  std::vector<Color> px = texture->GetPixels();
  for (int y = 0; y < h; ++y)
    std::reverse(px.begin() + static_cast<std::ptrdiff_t>(y * w),
                 px.begin() + static_cast<std::ptrdiff_t>((y + 1) * w));
  return Store(texture, w, h, px, createNew);
}

TexturePtr Texture2DExtension::FlipVertical(const TexturePtr& texture, bool createNew) {
  const int w = texture->Width(), h = texture->Height();
  const std::vector<Color> src = texture->GetPixels();
  // Output row y comes from source row h - 1 - y, so with h = 3 rows 0, 1, 2 take 2, 1, 0. A
  // separate buffer keeps source rows from being overwritten before they are read.
  std::vector<Color> out(src.size());
  for (int y = 0; y < h; ++y)
    std::copy_n(src.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * w), w,
                out.begin() + static_cast<std::ptrdiff_t>(y * w));
  return Store(texture, w, h, out, createNew);
}

// The mirrored cases that turn take two steps: the first honours createNew, the second passes
// false and so reworks the first step's result in place. That spares an extra texture and, with
// createNew, keeps the source unchanged.
TexturePtr Texture2DExtension::CorrectIOSRotate(const TexturePtr& texture, EOrientation imageOrientation,
                                                bool createNew) {
  switch (imageOrientation) {
    case EOrientation::Up:
      return createNew ? Copy(*texture) : texture;
    case EOrientation::Down:
      return Rotate(texture, ERotation::HalfCircle, createNew);
    case EOrientation::Left:
      return Rotate(texture, ERotation::Left, createNew);
    case EOrientation::Right:
      return Rotate(texture, ERotation::Right, createNew);
    case EOrientation::UpMirrored:
      return FlipVertical(createNew ? Copy(*texture) : texture, false);
    case EOrientation::DownMirrored:
      return FlipVertical(Rotate(texture, ERotation::HalfCircle, createNew), false);
    case EOrientation::LeftMirrored:
      return FlipHorizontal(Rotate(texture, ERotation::Left, createNew), false);
    case EOrientation::RightMirrored:
      return FlipHorizontal(Rotate(texture, ERotation::Right, createNew), false);
  }
  return createNew ? nullptr : texture;
}

TexturePtr Texture2DExtension::Decompress(const engine::Texture& texture) {
  const int w = texture.Width(), h = texture.Height();
  std::shared_ptr<engine::RenderTexture> temporary = engine::RenderTexture::GetTemporary(w, h, 0);
  engine::Graphics::Blit(texture, temporary.get());
  engine::RenderTexture* previous = engine::RenderTexture::GetActive();
  // ReadPixels is given no source and reads the active render target, so the temporary one must be
  // active until the read is done. The former target goes back before the release, so a released
  // target is not left active.
  engine::RenderTexture::SetActive(temporary.get());
  TexturePtr readable = NewLike(texture, w, h);
  readable->ReadPixels(engine::Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)), 0, 0);
  readable->Apply();
  engine::RenderTexture::SetActive(previous);
  engine::RenderTexture::ReleaseTemporary(temporary);
  return readable;
}

std::vector<std::uint8_t> Texture2DExtension::EncodeToPNGWithDecompress(const engine::Texture& texture) {
  // A texture of another kind gives null here and goes straight to Decompress; an empty result
  // from the direct encoding counts as a failure and takes the same route.
  if (const auto* readable = dynamic_cast<const Texture2D*>(&texture)) {
    std::vector<std::uint8_t> bytes = readable->EncodeToPNG();
    if (!bytes.empty()) return bytes;
  }
  engine::Log::Info("Try to decompress then encode");
  TexturePtr copy = Decompress(texture);
  return copy->EncodeToPNG();
}

TexturePtr Texture2DExtension::ConvertTextureToGrayscale(const TexturePtr& texture, bool createNew) {
  std::vector<Color> px = texture->GetPixels();
  for (Color& c : px) {
    const float g = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    c = Color(g, g, g, 1.0f);
  }
  return Store(texture, texture->Width(), texture->Height(), px, createNew);
}

TexturePtr Texture2DExtension::MakeSquare(const TexturePtr& texture, bool createNew) {
  const int w = texture->Width(), h = texture->Height();
  if (w == h) return createNew ? Copy(*texture) : texture;
  const int s = std::min(w, h);
  // Only the longer side is cropped, and the halving rounds down: 7 x 4 gives s = 4 and dx = 1,
  // keeping columns 1 to 4 and dropping one on the left and two on the right.
  const int dx = w > h ? (w - h) / 2 : 0;
  const int dy = h > w ? (h - w) / 2 : 0;
  return Store(texture, s, s, texture->GetPixels(dx, dy, s, s), createNew);
}

TexturePtr Texture2DExtension::ScaleTexture(const TexturePtr& texture, int targetWidth, int targetHeight,
                                            bool createNew) {
  if (targetWidth <= 0 || targetHeight <= 0) {
    engine::Log::Error("ScaleTexture: a size of {} x {} has no pixels", targetWidth, targetHeight);
    return createNew ? nullptr : texture;
  }
  const int w = texture->Width(), h = texture->Height();
  const std::vector<Color> src = texture->GetPixels();
  // Source pixels per target pixel. Going from 4 to 8 columns, kx is 0.5 and the sampled columns
  // are 0, 0, 1, 2, 2, 2, 3, 3: 1.5 rounds to 2, 2.5 also to 2, and the last, 3.5, rounds to 4 and
  // is held at 3.
  const float kx = static_cast<float>(w) / static_cast<float>(targetWidth);
  const float ky = static_cast<float>(h) / static_cast<float>(targetHeight);
  std::vector<Color> out(static_cast<std::size_t>(targetWidth) * static_cast<std::size_t>(targetHeight));
  for (int x = 0; x < targetWidth; ++x) {
    // A sample rounded up past the last column (or row) reads the edge.
    const int sx = std::min(RoundHalfEven(kx * static_cast<float>(x)), w - 1);
    for (int y = 0; y < targetHeight; ++y) {
      const int sy = std::min(RoundHalfEven(ky * static_cast<float>(y)), h - 1);
      out[static_cast<std::size_t>(y * targetWidth + x)] = src[static_cast<std::size_t>(sy * w + sx)];
    }
  }
  return Store(texture, targetWidth, targetHeight, out, createNew);
}

TexturePtr Texture2DExtension::ScalePixelizeTexture(const TexturePtr& texture, int scale, bool createNew) {
  if (scale <= 0) {
    engine::Log::Error("ScalePixelizeTexture: the scale must be at least 1, not {}", scale);
    return createNew ? nullptr : texture;
  }
  const int w = texture->Width(), h = texture->Height();
  const int ow = w * scale, oh = h * scale;
  const std::vector<Color> src = texture->GetPixels();
  std::vector<Color> out(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh));
  // Integer division maps a whole block to one source pixel: with scale 3, output columns 3 to 5
  // read source column 1. A scale of 1 is a plain copy.
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x)
      out[static_cast<std::size_t>(y * ow + x)] = src[static_cast<std::size_t>((y / scale) * w + x / scale)];
  return Store(texture, ow, oh, out, createNew);
}

TexturePtr Texture2DExtension::AddWatermark(const TexturePtr& texture, const Texture2D& watermark, bool createNew) {
  const int w = texture->Width(), h = texture->Height();
  const int ww = watermark.Width(), wh = watermark.Height();
  if (ww > w || wh > h) {
    engine::Log::Error("AddWatermark: a watermark of {} x {} does not fit a texture of {} x {}", ww, wh, w, h);
    return createNew ? nullptr : texture;
  }
  TexturePtr target = createNew ? Copy(*texture) : texture;
  // Rows run from the bottom up, so the offset (w - ww, h - wh) is the top-right corner. The block
  // has the watermark's size, which lets one index serve both arrays below.
  std::vector<Color> block = target->GetPixels(w - ww, h - wh, ww, wh);
  const std::vector<Color> mark = watermark.GetPixels();
  for (std::size_t i = 0; i < block.size(); ++i) {
    const Color& m = mark[i];
    Color& d = block[i];
    // Colours are added, not blended, so a black watermark pixel leaves the colour as it was; its
    // alpha still counts, 0.4 under 1 giving 0.9.
    d = Color(d.r + m.r, d.g + m.g, d.b + m.b, d.a + m.a * 0.5f);
  }
  target->SetPixels(w - ww, h - wh, ww, wh, block);
  target->Apply();
  return target;
}

TexturePtr Texture2DExtension::AddOverlay(const TexturePtr& texture, const Texture2D& overlay, bool createNew) {
  const int w = texture->Width(), h = texture->Height();
  const int ow = overlay.Width(), oh = overlay.Height();
  std::vector<Color> px = texture->GetPixels();
  const std::vector<Color> over = overlay.GetPixels();
  const bool same = ow == w && oh == h;
  const float kx = static_cast<float>(ow) / static_cast<float>(w);
  const float ky = static_cast<float>(oh) / static_cast<float>(h);
  for (int y = 0; y < h; ++y) {
    const int oy = same ? y : std::min(RoundHalfEven(ky * static_cast<float>(y)), oh - 1);
    for (int x = 0; x < w; ++x) {
      const int ox = same ? x : std::min(RoundHalfEven(kx * static_cast<float>(x)), ow - 1);
      const Color& o = over[static_cast<std::size_t>(oy * ow + ox)];
      Color& d = px[static_cast<std::size_t>(y * w + x)];
      // Clamping keeps the result between the two pixels. At 0.25, red 0.2 under 1.0 becomes 0.4;
      // alpha is mixed likewise, so an opaque pixel under alpha 0.5 ends at 0.75.
      const float t = std::clamp(o.a, 0.0f, 1.0f);
      d = Color(d.r + (o.r - d.r) * t, d.g + (o.g - d.g) * t, d.b + (o.b - d.b) * t, d.a + (o.a - d.a) * t);
    }
  }
  return Store(texture, w, h, px, createNew);
}

TexturePtr Texture2DExtension::MultipleColor(const TexturePtr& texture, engine::Color color, bool createNew) {
  std::vector<Color> px = texture->GetPixels();
  // Alpha is multiplied as well, so white with alpha 0.5 fades the image without tinting it.
  for (Color& c : px) c = Color(c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a);
  return Store(texture, texture->Width(), texture->Height(), px, createNew);
}

}  // namespace framework
