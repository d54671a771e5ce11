#include "framework/general/HelperTexture.h"

#include <span>

#include "engine/core/Log.h"
#include "engine/platform/IFileSystem.h"
#include "engine/platform/OutputFile.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/Texture2D.h"
#include "framework/extension/Texture2DExtension.h"
#include "framework/general/BackgroundFile.h"

namespace framework {

namespace {

std::shared_ptr<engine::Texture2D> Decode(const std::string& bytes, const std::string& path) {
  // The 0 x 0 size is a placeholder, since the real size is known only once LoadImage has read the
  // data.
  auto texture = engine::Texture2D::Create(0, 0, engine::ETextureFormat::RGBA32, false);
  // The span views the string's memory without copying it, so `bytes` must stay alive and
  // unchanged until LoadImage returns.
  std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (!texture->LoadImage(data)) {
    engine::Log::Error("{} is not an image", path);
    return nullptr;
  }
  return texture;
}

// The PNG of a texture's pixels with the channels its format keeps.
int Channels(const engine::Texture2D& texture) { return texture.Format() == engine::ETextureFormat::RGB24 ? 3 : 4; }

}  // namespace

std::shared_ptr<engine::Texture2D> HelperTexture::LoadTexture(const std::string& path) {
  // A missing file gives null without a log entry, whereas a failed read or undecodable data is
  // logged as well.
  if (!BackgroundFile::Exists(path)) return nullptr;
  std::string bytes;
  // Any non-zero return is an error code. The Result is filled in only so that Describe can word
  // the message.
  if (int err = BackgroundFile::FileSystem()->ReadFile(path, BackgroundFile::MAX_READ_BYTES, bytes)) {
    BackgroundFile::Result r;
    r.error = err;
    r.step = "read";
    engine::Log::Error("LoadTexture of {} failed: {}", path, BackgroundFile::Describe(r));
    return nullptr;
  }
  return Decode(bytes, path);
}

bool HelperTexture::SaveTexture(const engine::Texture2D& texture, const std::string& path) {
  std::vector<std::uint8_t> png = Texture2DExtension::EncodeToPNGWithDecompress(texture);
  if (png.empty()) {
    engine::Log::Error("SaveTexture of {}: the texture cannot be encoded", path);
    return false;
  }
  std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  if (engine::OutputFile::Result written =
          engine::OutputFile::Write(*BackgroundFile::FileSystem(), path, bytes, engine::OutputFile::KindFor(path));
      !written) {
    BackgroundFile::Result r;
    r.error = written.error;
    r.step = *written.refused ? written.refused : written.step;
    engine::Log::Error("SaveTexture of {} failed: {}", path, BackgroundFile::Describe(r));
    return false;
  }
  return true;
}

void HelperTexture::LoadTextureAsync(const std::string& path, TextureCallback callback) {
  if (!callback) {
    engine::Log::Error("LoadTextureAsync of {}: no callback", path);
    return;
  }
  if (!BackgroundFile::Exists(path)) {
    engine::Log::Error("LoadTextureAsync: no file at {}", path);
    // The callback runs before this function returns, so callers must have their own state ready
    // before they call.
    callback(nullptr);
    return;
  }
  // The closure owns copies of the path and the callback because the caller's reference may be
  // gone by the time the read finishes.
  BackgroundFile::Read(path, [path, callback = std::move(callback)](BackgroundFile::Result&& result) {
    callback(result ? Decode(result.bytes, path) : nullptr);
  });
}

void HelperTexture::SaveTextureAsync(const engine::Texture2D& texture, const std::string& path, SaveCallback callback) {
  // Without a callback `done` stays empty; wrapping an empty SaveCallback would make the
  // completion call throw.
  BackgroundFile::Done done;
  if (callback)
    done = [callback = std::move(callback)](BackgroundFile::Result&& result) { callback(static_cast<bool>(result)); };
  // A Texture2D is always readable, so EncodeToPNGWithDecompress would encode its pixels directly:
  // the same encoding runs on the worker, which gets a copy of the pixels and nothing of the texture.
  const int width = texture.Width(), height = texture.Height(), channels = Channels(texture);
  BackgroundFile::Write(
      path,
      [width, height, channels, pixels = texture.GetPixels32()](std::string& bytes) {
        std::vector<std::uint8_t> png = engine::ImageConversion::EncodePng(width, height, pixels, channels);
        bytes.assign(reinterpret_cast<const char*>(png.data()), png.size());
        // No output means the encoding failed, and false passes that on to Write.
        return !png.empty();
      },
      std::move(done));
}

std::shared_ptr<engine::Texture2D> HelperTexture::CreateTextureWithColor(int width, int height, engine::Color color) {
  auto texture = engine::Texture2D::Create(width, height, engine::ETextureFormat::RGBA32, false);
  // The buffer is sized from the texture itself, so it matches what Create made, and each side is
  // widened before multiplying so that the product cannot overflow an int.
  std::vector<engine::Color32> pixels(
      static_cast<std::size_t>(texture->Width()) * static_cast<std::size_t>(texture->Height()),
      engine::Color32::From(color));
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

}  // namespace framework
