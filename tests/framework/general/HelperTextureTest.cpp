/*
 * Creates textures, sends them through image files and compares the pixels that come back.
 * Blocking and background forms run side by side and must agree on the bytes written and on the
 * pixels read. Background results arrive through callbacks, so a test steps until the callback has
 * run before it looks at them. Failures must give a null texture or false, with the path in the
 * error log where that is checked.
 */
#include <optional>

#include "BackgroundFileSupport.h"
#include "engine/core/Log.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/Texture2D.h"
#include "framework/general/HelperTexture.h"

using namespace engine;
using background_test::BackgroundFileTest;
using framework::HelperTexture;

namespace {

using HelperTextureTest = BackgroundFileTest;

// Neighbouring pixels differ, and the blue ones are half transparent, so a lost alpha channel
// would show in a comparison.
std::shared_ptr<Texture2D> Checker(int w, int h) {
  auto t = Texture2D::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, (x + y) % 2 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 0.5f));
  t->Apply();
  return t;
}

}  // namespace

TEST_F(HelperTextureTest, ACreatedTextureHasEveryPixelInTheColour) {
  auto t = HelperTexture::CreateTextureWithColor(2, 3, Color::Red());
  ASSERT_EQ(t->Width(), 2);
  ASSERT_EQ(t->Height(), 3);
  EXPECT_EQ(t->Format(), ETextureFormat::RGBA32);
  EXPECT_FALSE(t->MipChain());
  for (const Color32& p : t->GetPixels32()) EXPECT_EQ(p, Color32(255, 0, 0, 255));
  EXPECT_EQ(t->GetPixels32().size(), 6u);
}

TEST_F(HelperTextureTest, TexturesSavedAndLoadedBlockingOrInTheBackgroundKeepTheirPixels) {
  auto source = Checker(5, 3);
  ASSERT_TRUE(HelperTexture::SaveTexture(*source, PathOf("blocking.png")));
  // Empty until the callback runs, which keeps "not finished" apart from "finished with false".
  std::optional<bool> saved;
  HelperTexture::SaveTextureAsync(*source, PathOf("background.png"), [&](bool ok) { saved = ok; });
  // The callback captures locals by reference, so the test must wait for it before they go out of
  // scope.
  ASSERT_TRUE(StepUntil([&] { return saved.has_value(); }));
  EXPECT_TRUE(*saved);
  EXPECT_EQ(Read(PathOf("blocking.png")), Read(PathOf("background.png"))) << "both forms encode alike";

  auto blocking = HelperTexture::LoadTexture(PathOf("background.png"));
  ASSERT_NE(blocking, nullptr);
  // PNG is lossless, so the pixels can be compared for equality.
  EXPECT_EQ(blocking->GetPixels32(), source->GetPixels32());

  std::shared_ptr<Texture2D> loaded;
  bool called = false;
  HelperTexture::LoadTextureAsync(PathOf("blocking.png"), [&](std::shared_ptr<Texture2D> t) {
    loaded = std::move(t);
    called = true;
  });
  ASSERT_TRUE(StepUntil([&] { return called; }));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Width(), 5);
  EXPECT_EQ(loaded->Height(), 3);
  EXPECT_EQ(loaded->GetPixels32(), source->GetPixels32());

  // JPEG decodes too.
  std::vector<std::uint8_t> jpg =
      ImageConversion::EncodeToJPG(*HelperTexture::CreateTextureWithColor(4, 4, Color::White()));
  Write(PathOf("photo.jpg"), std::string(jpg.begin(), jpg.end()));
  auto photo = HelperTexture::LoadTexture(PathOf("photo.jpg"));
  ASSERT_NE(photo, nullptr);
  // Only the width is checked, since JPEG is lossy and in general does not return exact pixels.
  EXPECT_EQ(photo->Width(), 4);
}

TEST_F(HelperTextureTest, MissingOrBrokenImagesGiveNoTextureAndSayWhy) {
  LogCapture log;
  EXPECT_EQ(HelperTexture::LoadTexture(PathOf("missing.png")), nullptr);
  bool called = false;
  // Starts as a real texture, so finding null later proves that the callback assigned it.
  std::shared_ptr<Texture2D> loaded = Texture2D::Create(1, 1);
  HelperTexture::LoadTextureAsync(PathOf("missing.png"), [&](std::shared_ptr<Texture2D> t) {
    loaded = std::move(t);
    called = true;
  });
  // A missing file is reported without any stepping, so callers must be ready for the callback to
  // run inside the call.
  EXPECT_TRUE(called) << "at once, before the call returns";
  EXPECT_EQ(loaded, nullptr);

  // Begins like a PNG signature but holds no valid image. The file can be read, so this failure
  // comes from decoding.
  Write(PathOf("broken.png"), "\x89PNG but not really");
  EXPECT_EQ(HelperTexture::LoadTexture(PathOf("broken.png")), nullptr);
  called = false;
  loaded = Texture2D::Create(1, 1);
  HelperTexture::LoadTextureAsync(PathOf("broken.png"), [&](std::shared_ptr<Texture2D> t) {
    loaded = std::move(t);
    called = true;
  });
  ASSERT_TRUE(StepUntil([&] { return called; }));
  EXPECT_EQ(loaded, nullptr);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "broken.png"));

  // The folder in this path was never created, so writing the file fails.
  EXPECT_FALSE(HelperTexture::SaveTexture(*Checker(2, 2), PathOf("no/folder/x.png")));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "no/folder/x.png"));
}
