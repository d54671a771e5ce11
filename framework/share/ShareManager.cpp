/*
 * Turns a picture into a PNG file and offers that file to the share sheet. Prepare clears the
 * target path, SaveInBackground starts the write, and OpenWhenWritten polls once a frame and opens
 * the sheet. That order matters: the poll takes the mere existence of the file as success, so a
 * leftover file would be shared at once. The path and the failure flag travel in a Job that the
 * save's callback and the waiting routine share. A screenshot takes the last two steps inside its
 * own routine, because it must first wait for the frame to end.
 */
#include "framework/share/ShareManager.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Rect.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/IFileSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/share/Share.h"
#include "framework/general/BackgroundFile.h"
#include "framework/general/HelperTexture.h"

namespace framework {

// 5 March 2024, 14:07:09 with 1234567 sub-second ticks gives "2024-05-3--14-07-09.1234.png". The
// integer division drops the remainder, so two names made within the same 1000 ticks can be equal,
// and the later share then replaces the earlier file.
std::string ShareManager::TimeStampedFileName(const DateTime& now) {
  return fmt::format("{:04}-{:02}-{}--{:02}-{:02}-{:02}.{:04}.png", now.Year(), now.Day(), now.Month(), now.Hour(),
                     now.Minute(), now.Second(), now.SubSecondTicks() / 1000);
}

std::string ShareManager::PathFor(const std::string& fileName) {
  // Joining an empty name would give the data folder itself as the path of the picture.
  if (fileName.empty()) return {};
  return (engine::Platform::UserDataFolder() / fileName).string();
}

std::string ShareManager::NewFileName() const { return TimeStampedFileName(_clock ? _clock() : DateTime::Now()); }

bool ShareManager::Prepare(const std::string& path) {
  std::error_code ec;
  // A file name may contain folders, as in "shots/a.png", so the parent is created first. A bare
  // name without a folder part has an empty parent and skips this step.
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // Made for the player alone, as the data folder is.
  if (int err = parent.empty() ? 0 : BackgroundFile::FileSystem()->CreateDirectories(parent)) {
    engine::Log::Error("share: the folder {} cannot be made: {}", parent.string(),
                       std::generic_category().message(err));
    return false;
  }
  // A file that does not exist is no error for remove; `ec` is set only when an existing one could
  // not be deleted.
  std::filesystem::remove(path, ec);
  if (ec) {
    engine::Log::Error("share: the old file {} cannot be removed: {}", path, ec.message());
    return false;
  }
  return true;
}

// The callback holds its own reference to the job, so it can still set the flag after the waiting
// routine has ended.
void ShareManager::SaveInBackground(const engine::Texture2D& texture, const std::shared_ptr<Job>& job) {
  HelperTexture::SaveTextureAsync(texture, job->path, [job](bool success) { job->failed = !success; });
}

// Parameters are taken by value because the routine lives on after the call that started it.
// `keep` may be null; otherwise it holds the picture until the file exists or the save has failed.
engine::Routine ShareManager::OpenWhenWritten(std::shared_ptr<Job> job, std::shared_ptr<engine::Texture2D> keep,
                                              std::string subject, std::string text, std::string title) {
  // One test a frame until the file is there; the write is atomic, so once there it is whole.
  while (!BackgroundFile::Exists(job->path)) {
    if (job->failed) co_return;  // the write failed and was logged: there is nothing to share
    co_await engine::NextFrame();
  }
  keep.reset();
  engine::ShareRequest request{std::move(subject), std::move(text), std::move(title), {}};
  request.AddFile(job->path, MIME_TYPE);
  engine::Share::Sheet().Open(request);
}

engine::Routine ShareManager::ScreenshotRoutine(std::string path, std::string subject, std::string text,
                                                std::string title) {
  co_await engine::WaitForEndOfFrame{};  // the finished picture of this frame
  auto job = std::make_shared<Job>(Job{std::move(path)});
  std::shared_ptr<engine::Texture2D> shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
  SaveInBackground(*shot, job);
  // The save has been started, so the picture is let go here instead of being held through the
  // wait for the file.
  shot.reset();
  co_await OpenWhenWritten(std::move(job), nullptr, std::move(subject), std::move(text), std::move(title));
}

void ShareManager::ShareScreenshot(const std::string& subject, const std::string& text, const std::string& title) {
  ShareScreenshot(subject, text, title, NewFileName());
}

void ShareManager::ShareScreenshot(const std::string& subject, const std::string& text, const std::string& title,
                                   const std::string& fileName) {
  // The name is fixed at the time of the call, not when the frame ends. If Prepare fails, no
  // routine starts and no sheet opens.
  std::string path = PathFor(fileName.empty() ? NewFileName() : fileName);
  if (!Prepare(path)) return;
  StartRoutine(ScreenshotRoutine(std::move(path), subject, text, title));
}

void ShareManager::ShareImage(const engine::Texture2D& texture, const std::string& subject, const std::string& text,
                              const std::string& title) {
  ShareImage(texture, subject, text, title, NewFileName());
}

void ShareManager::ShareImage(const engine::Texture2D& texture, const std::string& subject, const std::string& text,
                              const std::string& title, const std::string& fileName) {
  auto job = std::make_shared<Job>(Job{PathFor(fileName.empty() ? NewFileName() : fileName)});
  if (!Prepare(job->path)) return;
  SaveInBackground(texture, job);
  StartRoutine(OpenWhenWritten(std::move(job), nullptr, subject, text, title));
}

void ShareManager::ShareCameraImage(engine::Camera& camera, Objects activeObjects, Objects deactiveObjects,
                                    const std::string& subject, const std::string& text, const std::string& title) {
  ShareCameraImage(camera, activeObjects, deactiveObjects, subject, text, title, NewFileName());
}

void ShareManager::ShareCameraImage(engine::Camera& camera, Objects activeObjects, Objects deactiveObjects,
                                    const std::string& subject, const std::string& text, const std::string& title,
                                    const std::string& fileName) {
  const std::shared_ptr<engine::RenderTexture>& target = camera.GetTargetTexture();
  if (!target) {
    engine::Log::Error("share: the camera on {} renders into no target texture", camera.GetSceneObject().GetName());
    return;
  }
  // Shown and hidden for this one rendering, then put back as they were, all within this call.
  std::vector<std::pair<engine::SceneObject*, bool>> before;
  // Both lists are recorded before the first change. An inactive object in both is stored as
  // inactive twice, shown, then hidden for the rendering because the second list is applied last,
  // and ends inactive again.
  for (engine::SceneObject* o : activeObjects)
    if (o) before.emplace_back(o, o->ActiveSelf());
  for (engine::SceneObject* o : deactiveObjects)
    if (o) before.emplace_back(o, o->ActiveSelf());
  for (engine::SceneObject* o : activeObjects)
    if (o) o->SetActive(true);
  for (engine::SceneObject* o : deactiveObjects)
    if (o) o->SetActive(false);

  camera.Render();
  // ReadPixels is given no source: it reads the active render texture, so the camera's target is
  // made active for the copy and the previous one is put back after it.
  engine::RenderTexture* previous = engine::RenderTexture::GetActive();
  engine::RenderTexture::SetActive(target.get());
  auto picture = engine::Texture2D::Create(target->Width(), target->Height(), engine::ETextureFormat::RGBA32, false);
  picture->ReadPixels(engine::Rect(0, 0, static_cast<float>(target->Width()), static_cast<float>(target->Height())), 0,
                      0);
  picture->Apply();
  engine::RenderTexture::SetActive(previous);

  for (auto it = before.rbegin(); it != before.rend(); ++it) it->first->SetActive(it->second);

  auto job = std::make_shared<Job>(Job{PathFor(fileName.empty() ? NewFileName() : fileName)});
  if (!Prepare(job->path)) return;
  SaveInBackground(*picture, job);
  // The picture was created in this call, so its ownership passes to the routine, which releases
  // it once the file is there.
  StartRoutine(OpenWhenWritten(std::move(job), std::move(picture), subject, text, title));
}

}  // namespace framework
