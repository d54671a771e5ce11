/*
 * Turns bottom-row-first RGBA pixels into PNG or JPEG bytes and back, and moves such bytes to and
 * from files. Encoding checks the pixel count, flips and packs the rows, then lets stb_image_write
 * append its output to a vector. Decoding flips the other way, and the texture loaders are built
 * on it. Failures are logged where they occur and come back as an empty vector, nullopt, null or
 * false, so callers need only test the result.
 */
#include "engine/render/ImageConversion.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// Top-row-first bytes with `channels` channels from our bottom-row-first pixels.
std::vector<std::uint8_t> FileRows(int width, int height, std::span<const Color32> pixels, int channels) {
  // Each factor is widened before multiplying, so the product is not computed in int. A 2 x 2
  // image with 3 channels takes 12 bytes.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                static_cast<std::size_t>(channels));
  std::size_t o = 0;
  // For a 2 x 2 image, pixels 2 and 3 (the top row) are written first, then 0 and 1.
  for (int y = height - 1; y >= 0; --y) {
    const Color32* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      out[o++] = row[x].r;
      out[o++] = row[x].g;
      out[o++] = row[x].b;
      if (channels == 4) out[o++] = row[x].a;
    }
  }
  return out;
}

// The callback stb_image_write calls with encoded bytes. It may come several times for one file,
// so it adds to the end; `context` is the vector given to the write call.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

bool SizeMatches(int width, int height, std::span<const Color32> pixels) {
  // The sign is tested first, since a negative size would turn into a huge number in the cast. The
  // count must be exact: 4 x 3 needs 12 pixels, no more and no fewer.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    Log::Error("image of {} x {} cannot be encoded from {} pixels", width, height, pixels.size());
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> ImageConversion::EncodePng(int width, int height, std::span<const Color32> pixels,
                                                     int channels) {
  std::vector<std::uint8_t> out;
  if (!SizeMatches(width, height, pixels)) return out;
  // Anything but 3 counts as 4, so the encoder and FileRows agree on the layout.
  channels = channels == 3 ? 3 : 4;
  std::vector<std::uint8_t> rows = FileRows(width, height, pixels, channels);
  // The last argument is the length of a row in bytes; rows are packed without padding.
  if (!stbi_write_png_to_func(Append, &out, width, height, channels, rows.data(), width * channels)) {
    Log::Error("PNG encoding of a {} x {} image failed", width, height);
    // Drops whatever was appended before the failure, so an empty result means failure.
    out.clear();
  }
  return out;
}

std::vector<std::uint8_t> ImageConversion::EncodeJpg(int width, int height, std::span<const Color32> pixels,
                                                     int quality) {
  std::vector<std::uint8_t> out;
  if (!SizeMatches(width, height, pixels)) return out;
  std::vector<std::uint8_t> rows = FileRows(width, height, pixels, 3);
  // Quality is clamped rather than refused: 0 becomes 1 and 150 becomes 100.
  int q = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
  if (!stbi_write_jpg_to_func(Append, &out, width, height, 3, rows.data(), q)) {
    Log::Error("JPEG encoding of a {} x {} image failed", width, height);
    out.clear();
  }
  return out;
}

std::optional<DecodedImage> ImageConversion::Decode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    Log::Error("no image: the data is empty");
    return std::nullopt;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, so the copy below can step by 4; `channels`
  // only receives the file's own count.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("no image: {}", stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
    return std::nullopt;
  }
  DecodedImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    // With h = 3, our row 0 comes from the file's row 2, its bottom one.
    const stbi_uc* row = data + static_cast<std::ptrdiff_t>(h - 1 - y) * w * 4;
    Color32* out = image.pixels.data() + static_cast<std::ptrdiff_t>(y) * w;
    for (int x = 0; x < w; ++x) out[x] = {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
  }
  // The decoder's buffer is ours to free, once the pixels are copied.
  stbi_image_free(data);
  return image;
}

std::vector<std::uint8_t> ImageConversion::EncodeToPNG(const Texture2D& t) {
  if (t.Format() == ETextureFormat::Alpha8) return EncodePng(t.Width(), t.Height(), t.GetPixels32(), 4);
  // RawPixels holds a full Color32 even for RGB24, so only the channel count differs: 3 leaves
  // alpha out of the file.
  return EncodePng(t.Width(), t.Height(), t.RawPixels(), t.Format() == ETextureFormat::RGB24 ? 3 : 4);
}

std::vector<std::uint8_t> ImageConversion::EncodeToJPG(const Texture2D& t, int quality) {
  if (t.Format() == ETextureFormat::Alpha8) return EncodeJpg(t.Width(), t.Height(), t.GetPixels32(), quality);
  return EncodeJpg(t.Width(), t.Height(), t.RawPixels(), quality);
}

bool ImageConversion::LoadImage(Texture2D& texture, std::span<const std::uint8_t> bytes) {
  std::optional<DecodedImage> image = Decode(bytes);
  // Decoding comes before any change, so bad data leaves the texture as it was.
  if (!image) return false;
  // The texture takes the image's size before the pixels are set, so their count fits it.
  texture.Reinitialize(image->width, image->height);
  texture.SetPixels32(image->pixels);
  texture.Apply();
  return true;
}

std::shared_ptr<Texture2D> ImageConversion::LoadTextureFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("image file {} cannot be opened", path.string());
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 1 x 1 size is a placeholder; LoadImage gives the texture the image's size. An empty file
  // fails there, in Decode.
  auto texture = Texture2D::Create(1, 1);
  if (!LoadImage(*texture, bytes)) return nullptr;
  // The name is the file name without folder and extension: "ui/heart.png" gives "heart".
  texture->SetName(path.stem().string());
  return texture;
}

bool ImageConversion::WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                EOutputKind kind) {
  // The data folder is made by the write itself, for the player alone; another folder as usual.
  std::error_code ec;
  if (kind != EOutputKind::DataFile && path.has_parent_path())
    std::filesystem::create_directories(path.parent_path(), ec);
  // A view of the caller's bytes, not a copy. The length is passed along, so zero bytes in the
  // image do not cut it short.
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (OutputFile::Result written = OutputFile::Write(path, data, kind); !written) {
    Log::Error("file {} could not be written ({})", path.string(), written.Describe());
    return false;
  }
  return true;
}

}  // namespace engine
