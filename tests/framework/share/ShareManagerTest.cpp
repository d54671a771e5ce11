/*
 * Exercises sharing of textures, screenshots and camera pictures against a scripted sheet that
 * records what it was asked to open. The fixture installs the sheet and a fixed clock, so
 * time-stamped names are predictable. A share spans frames and a background write, so the tests
 * step frames until a request appears, or until the work must have ended when none is expected.
 * They then decode the recorded bytes and compare pixels, which shows what was shared as well as
 * that something was.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/RenderTexture.h"
#include "engine/share/Share.h"
#include "engine/share/testing/ScriptedShareSheet.h"
#include "engine/workers/WorkerPool.h"
#include "framework/general/BackgroundFile.h"
#include "framework/general/HelperTexture.h"
#include "framework/share/ShareManager.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using framework::DateTime;
using framework::ShareManager;

namespace {

// Steps frames until `done` holds, giving the workers time (ten seconds at most).
bool StepUntil(const std::function<bool()>& done) {
  // The condition is tested before each step, so one that already holds costs no frame. The sleep
  // hands time to the worker threads, since stepping frames alone could run through the loop
  // before a file is written.
  for (int i = 0; i < 10000; ++i) {
    if (done()) return true;
    PlayerLoop::Step(0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One more look, because the last step of the loop may have made the condition true.
  return done();
}

// Missing bytes and bytes that do not decode both end as an empty result, so a caller needs a
// single check. The span only views the string, which has to outlive the call.
std::optional<DecodedImage> Decoded(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  return ImageConversion::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

// The result of FromParts is dereferenced unchecked, so the parts must form a valid date. Ticks
// are ten-millionths of a second: 123456 is 0.0123456 s.
DateTime At(int year, int month, int day, int hour, int minute, int second, std::int64_t ticks) {
  return *DateTime::FromParts(year, month, day, hour, minute, second, framework::EDateTimeKind::Local, ticks);
}

// The manager in a world of its own, sharing to a scripted sheet, with a fixed clock.
class ShareTest : public testing_render::GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    // A skipped test leaves `sheet` and `manager` null. That is harmless because the test
    // framework does not run the body after a skip in SetUp.
    if (IsSkipped()) return;
    auto owned = std::make_unique<ScriptedShareSheet>();
    // Ownership moves to Share on the next line, so the plain pointer is taken first and serves
    // for looking at the requests.
    sheet = owned.get();
    Share::SetSheet(std::move(owned));
    manager = ShareManager::Instance();
    // The clock reads the fixture's `now` at each call instead of a copy, so it must not be asked
    // once the fixture is gone.
    manager->SetClock([this] { return now; });
  }

  ScriptedShareSheet* sheet = nullptr;
  ShareManager* manager = nullptr;
  DateTime now = At(2024, 3, 5, 7, 8, 9, 123456);
};

}  // namespace

TEST(ShareFileNames, TheDayComesBeforeTheMonthAndTheSecondHasFourPlaces) {
  // The day is padded to two digits and the month is not: 5 March gives "05-3". The fraction is
  // cut, not rounded: 9999999 ticks stay .9999 and do not carry into the next second, and 999
  // ticks (0.0000999 s) give .0000.
  struct Case {
    DateTime at;
    const char* name;
  } cases[] = {
      {At(2024, 3, 5, 7, 8, 9, 123456), "2024-05-3--07-08-09.0123.png"},
      {At(2024, 3, 5, 7, 8, 9, 1234567), "2024-05-3--07-08-09.1234.png"},
      {At(2023, 12, 25, 23, 59, 59, 9999999), "2023-25-12--23-59-59.9999.png"},
      {At(999, 1, 1, 0, 0, 0, 0), "0999-01-1--00-00-00.0000.png"},
      {At(2025, 10, 31, 12, 0, 5, 999), "2025-31-10--12-00-05.0000.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShareManager::TimeStampedFileName(c.at), c.name);
}

TEST_F(ShareTest, ATextureIsWrittenAsPngInTheDataFolderReplacingAnOldFileThenShared) {
  const std::string path = ShareManager::PathFor("2024-05-3--07-08-09.0123.png");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The old content is plain text that cannot decode as a picture, so the decoding below fails
  // unless the file was really replaced.
  std::ofstream(path) << "an old picture";
  auto picture = framework::HelperTexture::CreateTextureWithColor(6, 4, Color::Green());
  manager->ShareImage(*picture, "subject", "text", "title");
  ASSERT_TRUE(StepUntil([&] { return !sheet->Requests().empty(); }));
  const auto& opened = sheet->Requests()[0];
  EXPECT_EQ(opened.request.subject, "subject");
  EXPECT_EQ(opened.request.text, "text");
  EXPECT_EQ(opened.request.title, "title");
  ASSERT_EQ(opened.request.files.size(), 1u);
  EXPECT_EQ(opened.request.files[0].path, path);
  EXPECT_EQ(opened.request.files[0].mimeType, "image/png");
  std::optional<DecodedImage> image = Decoded(opened.contents[0]);
  ASSERT_TRUE(image) << "the old picture was never shared in its place";
  EXPECT_EQ(image->width, 6);
  EXPECT_EQ(image->pixels[0], Color32(0, 255, 0, 255));
  // Extra frames give a wrongly repeated share the chance to show itself before the count is
  // checked.
  PlayerLoop::StepFrames(3, 0.016f);
  EXPECT_EQ(sheet->Requests().size(), 1u) << "a share opens the sheet once";
}

TEST_F(ShareTest, TwoScreenshotsInTheSameInstantShareOneNameAndBothOpen) {
  MakeCamera({0, 0, -5}, Color::Red());
  manager->ShareScreenshot("a", "", "");
  manager->ShareScreenshot("b", "", "", "");  // an empty name is time-stamped too
  // Both requests must be waited for: the clock stands still, so the two shares write to the same
  // path, and neither may get lost or fail because of the other.
  ASSERT_TRUE(StepUntil([&] { return sheet->Requests().size() == 2; }));
  for (const auto& opened : sheet->Requests()) {
    EXPECT_EQ(opened.request.files[0].path, ShareManager::PathFor("2024-05-3--07-08-09.0123.png"));
    std::optional<DecodedImage> image = Decoded(opened.contents[0]);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, testing_render::SCREEN_W);
    EXPECT_EQ(image->height, testing_render::SCREEN_H);
    // The scene holds no shapes, so the whole frame is the camera's red clear colour and any pixel
    // would do for the check.
    EXPECT_TRUE(testing_render::Near(image->pixels[image->pixels.size() / 2], {255, 0, 0})) << "the frame drawn";
  }
}

TEST_F(ShareTest, TheCameraShareShowsAndHidesTheChosenObjectsForItsOnePictureOnly) {
  Camera* camera = MakeCamera({0, 0, -5}, Color::Black());
  camera->SetTargetTexture(RenderTexture::Create(32, 32));
  SceneObject* shown = &MakeShape(EPrimitiveType::Cube, Unlit(Color::Green()), {0, 0, 0})->GetSceneObject();
  // With the camera at z = -5, this cube at z = -2 stands in front of the green one at z = 0. Were
  // it not hidden for the picture, the centre would come out blue.
  SceneObject* hidden = &MakeShape(EPrimitiveType::Cube, Unlit(Color::Blue()), {0, 0, -2})->GetSceneObject();
  // Starts inactive, so green in the picture proves that the call switched it on.
  shown->SetActive(false);
  SceneObject* both = &MakeShape(EPrimitiveType::Quad, Unlit(Color::White()), {3, 3, 0})->GetSceneObject();

  std::vector<SceneObject*> active{shown, both}, inactive{hidden};
  manager->ShareCameraImage(*camera, active, inactive, "s", "t", "camera", "camera.png");
  // No frame has been stepped since the call, so the objects' states must be restored before it
  // returns and cannot wait for the write.
  EXPECT_FALSE(shown->ActiveSelf()) << "back as it was, within the call";
  EXPECT_TRUE(hidden->ActiveSelf());
  EXPECT_TRUE(both->ActiveSelf()) << "already active before: stays active";

  ASSERT_TRUE(StepUntil([&] { return !sheet->Requests().empty(); }));
  std::optional<DecodedImage> image = Decoded(sheet->Requests()[0].contents[0]);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 32);
  // Pixels are stored row by row: 16 * 32 + 16 is column 16 of row 16, the middle of the 32 by 32
  // target.
  EXPECT_TRUE(testing_render::Near(image->pixels[16 * 32 + 16], {0, 255, 0})) << "the hidden cube in front is gone";

  // A camera without a target is refused with a log line.
  LogCapture log;
  Camera* plain = MakeCamera();
  manager->ShareCameraImage(*plain, {}, {}, "", "", "");
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "target texture"));
}

TEST_F(ShareTest, AFailedWriteIsLoggedAndEndsTheShareWithoutOpeningTheSheet) {
  LogCapture log;
  const std::string blocker = ShareManager::PathFor("not-a-folder");
  std::filesystem::create_directories(std::filesystem::path(blocker).parent_path());
  // A regular file now holds the name that the share needs as a folder, so "not-a-folder/x.png"
  // cannot be written.
  std::ofstream(blocker) << "";
  manager->ShareImage(*framework::HelperTexture::CreateTextureWithColor(2, 2, Color::Red()), "", "", "",
                      "not-a-folder/x.png");
  // The order matters: the first frames let the share hand its write to the pool, WaitIdle lets
  // that write end, and the later frames bring the result back to the routine. Checking sooner
  // could pass merely because nothing had happened yet.
  PlayerLoop::StepFrames(2, 0.016f);
  framework::BackgroundFile::Pool().WaitIdle();
  PlayerLoop::StepFrames(3, 0.016f);
  EXPECT_TRUE(sheet->Requests().empty());
  EXPECT_GT(log.Count(ELogLevel::Error), 0);
  // A routine still waiting here would mean that the failure never ended the share.
  EXPECT_EQ(static_cast<int>(Routines::RunningCount()), 0);
}

// The shared picture is the player's data: never written into a data folder others may write to.
TEST_F(ShareTest, APictureIsNeverWrittenIntoADataFolderOthersMayWriteTo) {
  const std::filesystem::path folder = Platform::UserDataFolder();
  std::filesystem::create_directories(folder);
  // The folder has to exist before its permissions can be opened to all users, hence the creation
  // above.
  std::filesystem::permissions(folder, std::filesystem::perms::all);
  LogCapture log;
  manager->ShareImage(*framework::HelperTexture::CreateTextureWithColor(2, 2, Color::Red()), "", "", "", "open.png");
  PlayerLoop::StepFrames(2, 0.016f);
  framework::BackgroundFile::Pool().WaitIdle();
  PlayerLoop::StepFrames(3, 0.016f);
  // Access goes back to the owner alone before the checks, so a failing one does not leave the
  // folder open.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  EXPECT_TRUE(sheet->Requests().empty());
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "other users may write to the folder"));
  EXPECT_FALSE(std::filesystem::exists(folder / "open.png"));
}
