#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Texture2D;

// Pictures of the whole screen.
class ScreenCapture {
 public:
  // Writes the screen as a PNG file at the end of this frame, once everything is drawn. A bare file
  // name lands in the persistent data folder. The file appears complete or not at all.
  static void CaptureScreenshot(const std::string& path);
  // The screen as it is now (call it at the end of the frame for the finished picture).
  static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
  // Writes the captures asked for; the EndOfFrame system of the graphics front calls it.
  static void ProcessPending();
  static int PendingCount();
  static void Reset();
  // Where a capture of `path` lands.
  static std::filesystem::path Resolve(const std::string& path);
};

}  // namespace engine
