// Render targets, read-backs and screen captures.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "RenderFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/NullGraphicsDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"

using namespace engine;
using testing_render::GpuTest;
using testing_render::Near;

namespace {

std::filesystem::path TempDir(const char* name) {
  auto dir =
      std::filesystem::temp_directory_path() / (std::string("hn-render-") + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(GpuTest, ARenderTargetReadsBackWhatItsCameraDrew) {
  Camera* camera = MakeCamera({0, 0, -5}, Color::Blue());
  auto target = RenderTexture::Create(32, 32);
  camera->SetTargetTexture(target);
  MakeShape(EPrimitiveType::Cube, Unlit(Color::Green()));

  camera->Render();
  std::vector<Color32> pixels = target->ReadPixels();
  ASSERT_EQ(pixels.size(), 32u * 32u);
  EXPECT_TRUE(Near(pixels[16 * 32 + 16], {0, 255, 0}));
  EXPECT_TRUE(Near(pixels[0], {0, 0, 255}));

  // The same through the active target and a CPU texture, into a corner of it.
  auto copy = Texture2D::Create(8, 8);
  RenderTexture::SetActive(target.get());
  copy->ReadPixels(Rect(14, 14, 4, 4), 2, 2);
  RenderTexture::SetActive(nullptr);
  EXPECT_TRUE(Near(Color32::From(copy->GetPixel(3, 3)), {0, 255, 0}));
  EXPECT_EQ(copy->GetPixel(0, 0), Color(0, 0, 0, 0));  // outside the copied block

  // A frame of the loop draws it too, and the screen (no camera on it) stays black.
  target->Release();
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(target->ReadPixels()[16 * 32 + 16], {0, 255, 0}));
  EXPECT_TRUE(Near(Center(), {0, 0, 0}));

  // A texture drawn into a target by a blit comes back unchanged.
  auto source = Texture2D::Create(4, 4);
  std::vector<Color> colors(16, Color(1, 0.5f, 0, 1));
  source->SetPixels(colors);
  source->SetFilterMode(EFilterMode::Point);
  source->Apply();
  auto blitted = RenderTexture::Create(4, 4, 0);
  Graphics::Blit(*source, blitted.get());
  EXPECT_TRUE(Near(blitted->ReadPixels()[5], {255, 128, 0}, 1));
}

TEST_F(GpuTest, AScreenCaptureLandsAtTheEndOfTheFrameAsAPngOfTheFrame) {
  auto dir = TempDir("capture");
  ::setenv(Platform::UserDataVariable().c_str(), dir.c_str(), 1);
  MakeCamera({0, 0, -5}, Color(0.2f, 0.4f, 0.6f, 1));
  MakeShape(EPrimitiveType::Sphere, Unlit(Color::Red()));

  ScreenCapture::CaptureScreenshot("shot.png");  // a bare name: the persistent data folder
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
  PlayerLoop::Step(0.016f);
  ASSERT_TRUE(std::filesystem::exists(dir / "shot.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png.part"));

  auto image = ImageConversion::Decode(ReadFile(dir / "shot.png"));
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, Screen::Width());
  ASSERT_EQ(image->height, Screen::Height());
  // Every pixel as the frame has it, bottom row first like the screen.
  std::vector<Color32> screen(image->pixels.size());
  Graphics::Device().SetRenderTarget(0);
  Graphics::Device().ReadPixels(0, 0, image->width, image->height, screen.data());
  int differing = 0;
  for (std::size_t i = 0; i < screen.size(); ++i)
    differing +=
        !(screen[i].r == image->pixels[i].r && screen[i].g == image->pixels[i].g && screen[i].b == image->pixels[i].b);
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(
      Near(image->pixels[static_cast<std::size_t>(image->height / 2 * image->width + image->width / 2)], {255, 0, 0}));
  EXPECT_TRUE(Near(image->pixels[0], {51, 102, 153}));
  ::unsetenv(Platform::UserDataVariable().c_str());
  std::filesystem::remove_all(dir);
}

TEST(NullGraphics, HeadlessCapturesAreFramesOfTheBackgroundAndTheLoopStillRuns) {
  World world;
  RegisterRenderTypes();
  GraphicsSettings settings;
  settings.mode = EGraphicsMode::Null;
  ASSERT_TRUE(Graphics::Start(settings));
  EXPECT_TRUE(Graphics::IsNull());
  SceneManager::CreateScene("Headless");
  auto dir = TempDir("null");
  auto* o = SceneObject::Create("Camera");
  o->AddComponent<Camera>();
  // A headless frame runs the whole front end: the camera clears to the sky and draws it.
  PlayerLoop::StepFrames(3, 0.016f);
  EXPECT_EQ(Graphics::LastFrameStats().cameras, 1);
  EXPECT_EQ(Graphics::LastFrameStats().drawCalls, 1);

  ScreenCapture::CaptureScreenshot((dir / "headless.png").string());
  PlayerLoop::Step(0.016f);
  auto image = ImageConversion::Decode(ReadFile(dir / "headless.png"));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 540);
  EXPECT_EQ(image->height, 960);
  EXPECT_EQ(image->pixels[0], Color32::From(RenderSettings::Current().skyColor));

  // A render texture read on the null device gives the colour its camera cleared to.
  o->GetComponent<Camera>()->SetClearFlags(ECameraClearFlags::SolidColor);
  o->GetComponent<Camera>()->SetBackgroundColor(Color::Red());
  auto target = RenderTexture::Create(4, 4);
  o->GetComponent<Camera>()->SetTargetTexture(target);
  o->GetComponent<Camera>()->Render();
  EXPECT_EQ(target->ReadPixels()[0], Color32(255, 0, 0, 255));

  // A blit of a texture into a target and a read-back, as a GPU copy would do.
  auto source = Texture2D::Create(2, 2);
  source->SetPixels32(std::vector<Color32>{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  auto copy = RenderTexture::GetTemporary(4, 4);
  Graphics::Blit(*source, copy.get());
  RenderTexture::SetActive(copy.get());
  auto back = Texture2D::Create(4, 4);
  back->ReadPixels(Rect(0, 0, 4, 4), 0, 0);
  RenderTexture::SetActive(nullptr);
  RenderTexture::ReleaseTemporary(copy);
  EXPECT_EQ(back->RawPixels()[0], Color32(1, 2, 3, 4));
  EXPECT_EQ(back->RawPixels()[15], Color32(13, 14, 15, 16));
  Graphics::Shutdown();
  std::filesystem::remove_all(dir);
}

// A capture by a bare name is the player's data: a link planted at that name in the data folder is
// replaced, never written through, and a data folder others may write to gets nothing.
TEST(NullGraphics, ACaptureInTheDataFolderIsWrittenAsThePlayersData) {
  World world;
  GraphicsSettings settings;
  settings.mode = EGraphicsMode::Null;
  ASSERT_TRUE(Graphics::Start(settings));
  SceneManager::CreateScene("Headless");
  SceneObject::Create("Camera")->AddComponent<Camera>();
  const auto dir = TempDir("data"), data = dir / "data", precious = dir / "precious.png";
  std::filesystem::create_directory(data);
  std::filesystem::permissions(data, std::filesystem::perms::owner_all);
  Platform::SetUserDataFolder(data);
  std::ofstream(precious) << "not yours";
  std::filesystem::create_symlink(precious, data / "shot.png");

  ScreenCapture::CaptureScreenshot("shot.png");
  PlayerLoop::Step(0.016f);
  EXPECT_FALSE(std::filesystem::is_symlink(data / "shot.png"));
  EXPECT_TRUE(ImageConversion::Decode(ReadFile(data / "shot.png")).has_value());
  EXPECT_EQ(std::filesystem::status(data / "shot.png").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(ReadFile(precious).size(), 9u);

  std::filesystem::permissions(data, std::filesystem::perms::all);
  LogCapture log;
  ScreenCapture::CaptureScreenshot("second.png");
  PlayerLoop::Step(0.016f);
  EXPECT_FALSE(std::filesystem::exists(data / "second.png"));
  ASSERT_EQ(log.Count(ELogLevel::Error), 1);
  EXPECT_NE(log.Lines()[0].text.find("other users may write to the folder"), std::string::npos);
  Platform::SetUserDataFolder({});
  Graphics::Shutdown();
  std::filesystem::remove_all(dir);
}

}  // namespace
