/*
 * Saves the screen's pixels to PNG files or returns them as a texture. A file capture only queues
 * its path in the current World's CaptureState; ProcessPending later reads the screen once,
 * encodes one PNG and writes it to each queued path. The texture capture skips the queue and reads
 * the screen at the moment of the call. Both go through ReadScreen, which leaves the device on
 * render target 0.
 */
#include "engine/render/ScreenCapture.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
struct CaptureState {
  std::vector<std::string> pending;
};
std::vector<std::string>& Pending() { return World::Current().Get<CaptureState>().pending; }

std::vector<Color32> ReadScreen(int w, int h) {
  std::vector<Color32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  IGraphicsDevice& device = Graphics::Device();
  device.SetRenderTarget(0);
  device.ReadPixels(0, 0, w, h, pixels.data());
  // The screen is opaque whatever the blending left in its alpha.
  for (auto& p : pixels) p.a = 255;
  return pixels;
}
}  // namespace

std::filesystem::path ScreenCapture::Resolve(const std::string& path) {
  std::filesystem::path p(path);
  // "shot.png" goes to the user data folder, while "shots/a.png" has a parent path and stays
  // relative to the working directory.
  if (p.is_absolute() || p.has_parent_path()) return p;
  return Platform::UserDataFolder() / p;
}

void ScreenCapture::CaptureScreenshot(const std::string& path) {
  if (path.empty()) {
    Log::Error("ScreenCapture: no file name given");
    return;
  }
  Pending().push_back(path);
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
  int w = Screen::Width(), h = Screen::Height();
  auto texture = Texture2D::Create(w, h, ETextureFormat::RGB24);
  texture->SetPixels32(ReadScreen(w, h));
  texture->Apply();
  return texture;
}

void ScreenCapture::ProcessPending() {
  auto& pending = Pending();
  // Leaves before the readback and the encoding, so a frame without a request pays for neither.
  if (pending.empty()) return;
  int w = Screen::Width(), h = Screen::Height();
  std::vector<Color32> pixels = ReadScreen(w, h);
  std::vector<std::uint8_t> png = ImageConversion::EncodePng(w, h, pixels, 3);
  for (const std::string& path : pending) {
    std::filesystem::path target = Resolve(path);
    // A bare name lands in the data folder, and is written as the player's data.
    if (ImageConversion::WriteFile(target, png, OutputFile::KindFor(target)))
      Log::Info("screen captured to {}", target.string());
  }
  // Emptied whatever WriteFile returned: a capture that could not be written is not tried again
  // next frame.
  pending.clear();
}

int ScreenCapture::PendingCount() { return static_cast<int>(Pending().size()); }
void ScreenCapture::Reset() { Pending().clear(); }

}  // namespace engine
