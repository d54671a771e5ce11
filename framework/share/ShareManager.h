#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Routine.h"
#include "framework/prefs/DateTime.h"
#include "framework/singleton/MonoSingleton.h"

namespace engine {
class Camera;
class SceneObject;
class Texture2D;
}  // namespace engine

namespace framework {

// Hands a picture to the platform's share sheet with a subject, a text and a title for the sheet.
// The picture is the whole screen, a given texture, or one rendering of a camera into its target
// texture; it is written as a PNG into the persistent data folder (replacing a file of the same
// name first, so an old picture is never shared in its place), and the sheet opens once the file
// is there. Each share is a routine of its own on the manager; several may run side by side. The
// PNG is encoded and written in the background, so no share stalls a frame.
//
// Without a file name, the name is the local date and time: "yyyy-dd-M--HH-mm-ss.ffff" (day before
// month, the month without a leading zero, ten-thousandths of the second) and ".png"; so is an
// empty file name.
// Main thread only.
class ShareManager : public MonoSingleton<ShareManager> {
  HN_TYPE(ShareManager, MonoSingleton<ShareManager>)

  static constexpr const char* MIME_TYPE = "image/png";
  using Clock = std::function<DateTime()>;
  using Objects = std::span<engine::SceneObject* const>;

  void ShareScreenshot(const std::string& subject, const std::string& text, const std::string& title);
  void ShareScreenshot(const std::string& subject, const std::string& text, const std::string& title,
                       const std::string& fileName);
  void ShareImage(const engine::Texture2D& texture, const std::string& subject, const std::string& text,
                  const std::string& title);
  void ShareImage(const engine::Texture2D& texture, const std::string& subject, const std::string& text,
                  const std::string& title, const std::string& fileName);
  // `activeObjects` are shown and `deactiveObjects` hidden for that one rendering, then each is put
  // back as it was, within the call. The camera must render into a target texture.
  void ShareCameraImage(engine::Camera& camera, Objects activeObjects, Objects deactiveObjects,
                        const std::string& subject, const std::string& text, const std::string& title);
  void ShareCameraImage(engine::Camera& camera, Objects activeObjects, Objects deactiveObjects,
                        const std::string& subject, const std::string& text, const std::string& title,
                        const std::string& fileName);

  // The time-stamped file name for the local time `now`.
  static std::string TimeStampedFileName(const DateTime& now);
  // Where a picture of that name is written (empty for an empty name).
  static std::string PathFor(const std::string& fileName);
  // The clock of time-stamped names (the local time when none is set).
  void SetClock(Clock clock) { _clock = std::move(clock); }

 private:
  // How a share's file is coming along; shared with the save's callback.
  struct Job {
    std::string path;
    bool failed = false;
  };
  std::string NewFileName() const;
  // Deletes a file left at the path; false (logged) when it cannot be removed.
  static bool Prepare(const std::string& path);
  engine::Routine ScreenshotRoutine(std::string path, std::string subject, std::string text, std::string title);
  engine::Routine OpenWhenWritten(std::shared_ptr<Job> job, std::shared_ptr<engine::Texture2D> keep,
                                  std::string subject, std::string text, std::string title);
  static void SaveInBackground(const engine::Texture2D& texture, const std::shared_ptr<Job>& job);

  Clock _clock;
};

}  // namespace framework
