/*
 * Checks texture helpers that turn, flip, crop, scale, blend and encode. Most inputs come from
 * Numbered, which gives each pixel its own index, and Numbers reads the indices back, so an
 * expected list shows where every pixel went. Rows are stored from the bottom up, left to right.
 * Passing true as the last argument asks for a new texture; without it the source itself is
 * changed, which is why some steps undo an earlier one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "framework/extension/Texture2DExtension.h"

using engine::Color;
using engine::Color32;
using engine::Texture2D;
using framework::Texture2DExtension;
using ERotation = Texture2DExtension::ERotation;
using EOrientation = Texture2DExtension::EOrientation;

namespace {

// A texture whose pixel i holds grey level i (as 8-bit values), so positions read back as numbers.
std::shared_ptr<Texture2D> Numbered(int w, int h) {
  auto t = Texture2D::Create(w, h);
  std::vector<Color32> px;
  // The index must fit into a byte, so w * h may not exceed 256 or numbers would repeat; the
  // largest texture here has 28 pixels.
  for (int i = 0; i < w * h; ++i) px.emplace_back(static_cast<std::uint8_t>(i), 0, 0, 255);
  t->SetPixels32(px);
  return t;
}
std::vector<int> Numbers(const Texture2D& t) {
  std::vector<int> out;
  for (const Color32& c : t.RawPixels()) out.push_back(c.r);
  return out;
}

}  // namespace

TEST(Texture2DExtensionTest, TurnsFlipsAndOrientations) {
  auto t = Numbered(2, 1);  // A = 0 left, B = 1 right
  auto left = Texture2DExtension::Rotate(t, ERotation::Left, true);
  EXPECT_EQ(left->Width(), 1);
  EXPECT_EQ(left->Height(), 2);
  EXPECT_EQ(Numbers(*left), (std::vector<int>{0, 1})) << "A at the bottom";
  EXPECT_EQ(Numbers(*Texture2DExtension::Rotate(t, ERotation::Right, true)), (std::vector<int>{1, 0}));
  EXPECT_EQ(Numbers(*t), (std::vector<int>{0, 1})) << "createNew leaves the source";

  auto grid = Numbered(3, 2);
  const std::vector<int> start = Numbers(*grid);
  // A half circle keeps the size at 3 x 2 and reverses the order, so the second turn restores the
  // start.
  for (ERotation r : {ERotation::HalfCircle}) {
    Texture2DExtension::Rotate(grid, r);
    EXPECT_NE(Numbers(*grid), start);
    EXPECT_EQ(Texture2DExtension::Rotate(grid, r), grid) << "in place";
  }
  EXPECT_EQ(Numbers(*grid), start);
  Texture2DExtension::FlipHorizontal(grid);
  EXPECT_EQ(Numbers(*grid), (std::vector<int>{2, 1, 0, 5, 4, 3}));
  // Undoes the flip above, so the checks that follow begin with the plain numbering again.
  Texture2DExtension::FlipHorizontal(grid);
  EXPECT_EQ(Numbers(*Texture2DExtension::FlipVertical(grid, true)), (std::vector<int>{3, 4, 5, 0, 1, 2}));
  // Left in place turns 3 x 2 into 2 x 3; then a mirror.
  auto mirrored = Texture2DExtension::CorrectIOSRotate(grid, EOrientation::LeftMirrored, true);
  EXPECT_EQ(mirrored->Width(), 2);
  // Turning left gives the rows 3 0, 4 1, 5 2 from the bottom up; the mirror then swaps the two
  // pixels in each row.
  EXPECT_EQ(Numbers(*mirrored), (std::vector<int>{0, 3, 1, 4, 2, 5}));
  EXPECT_EQ(Texture2DExtension::CorrectIOSRotate(grid, EOrientation::Up), grid);
  // A value outside the enumeration gives null, not an unchanged texture.
  EXPECT_EQ(Texture2DExtension::CorrectIOSRotate(grid, static_cast<EOrientation>(9), true), nullptr);
}

TEST(Texture2DExtensionTest, CropsScalesAndBlends) {
  auto tall = Numbered(4, 7);
  // Of 7 rows 4 are kept, and (7 - 4) / 2 = 1 row is dropped at the bottom. The first pixel is 1 *
  // 4 = 4, the last 4 * 4 + 3 = 19.
  auto square = Texture2DExtension::MakeSquare(tall, true);
  EXPECT_EQ(square->Width(), 4);
  EXPECT_EQ(Numbers(*square).front(), 4) << "source rows 1 to 4";
  EXPECT_EQ(Numbers(*square).back(), 19);

  auto four = Numbered(4, 4);
  // Halving picks columns 0 and 2 of rows 0 and 2 and does not average: 0, 2, 2 * 4 = 8 and 10.
  EXPECT_EQ(Numbers(*Texture2DExtension::ScaleTexture(four, 2, 2, true)), (std::vector<int>{0, 2, 8, 10}));
  EXPECT_EQ(Numbers(*Texture2DExtension::ScalePixelizeTexture(four, 1, true)), Numbers(*four));
  // Each pixel becomes a block of 2 x 2, so a 2 x 1 texture grows to 4 x 2.
  EXPECT_EQ(Numbers(*Texture2DExtension::ScalePixelizeTexture(Numbered(2, 1), 2, true)),
            (std::vector<int>{0, 0, 1, 1, 0, 0, 1, 1}));

  auto half = Texture2D::Create(1, 1);
  half->SetPixel(0, 0, Color(1.0f, 0.0f, 0.0f, 0.5f));
  auto grey = Texture2DExtension::ConvertTextureToGrayscale(half, true);
  // Red alone weighs 0.299. The alpha of 0.5 neither dims the grey nor survives.
  EXPECT_EQ(grey->RawPixels()[0], Color32::From(Color(0.299f, 0.299f, 0.299f, 1.0f)));

  auto base = Numbered(2, 2);
  auto clear = Texture2D::Create(1, 1);
  clear->SetPixel(0, 0, Color(1, 1, 1, 0));
  EXPECT_EQ(Numbers(*Texture2DExtension::AddOverlay(base, *clear, true)), Numbers(*base));
  auto opaque = Texture2D::Create(2, 2);
  opaque->SetPixels(std::vector<Color>(4, Color(0.2f, 0.4f, 0.6f, 1.0f)));
  EXPECT_EQ(Texture2DExtension::AddOverlay(base, *opaque, true)->RawPixels(), opaque->RawPixels());

  auto mark = Texture2D::Create(1, 1);
  mark->SetPixel(0, 0, Color(0.5f, 0.0f, 0.0f, 0.4f));
  auto black = Texture2D::Create(2, 2);
  black->SetPixels(std::vector<Color>(4, Color(0, 0, 0, 0.2f)));
  auto marked = Texture2DExtension::AddWatermark(black, *mark, true);
  // Index 3 is the top right pixel of a 2 x 2 texture. Its alpha is 0.2 + 0.4 / 2 = 0.4, while red
  // takes the mark's full 0.5.
  EXPECT_EQ(marked->RawPixels()[3], Color32::From(Color(0.5f, 0, 0, 0.4f))) << "top right, alpha at half weight";
  EXPECT_EQ(marked->RawPixels()[0], black->RawPixels()[0]);
  engine::LogCapture log;
  // A mark larger than the texture is refused with null and one error.
  EXPECT_EQ(Texture2DExtension::AddWatermark(mark, *black, true), nullptr);
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 1);

  // Channels are multiplied one by one, alpha included: 0.2 * 0.5, 0.4 * 1, 0.6 * 0 and 1 * 0.5.
  EXPECT_EQ(Texture2DExtension::MultipleColor(opaque, Color(0.5f, 1, 0, 0.5f), true)->RawPixels()[0],
            Color32::From(Color(0.1f, 0.4f, 0.0f, 0.5f)));
}

TEST(Texture2DExtensionTest, APngComesOfAReadableTextureAndOfARenderTargetThroughDecompress) {
  engine::World world;
  engine::GraphicsSettings headless;
  headless.mode = engine::EGraphicsMode::Null;
  ASSERT_TRUE(engine::Graphics::Start(headless));
  engine::LogCapture log;
  auto readable = Numbered(3, 2);
  std::vector<std::uint8_t> direct = Texture2DExtension::EncodeToPNGWithDecompress(*readable);
  // Loading an image replaces this size of 1 x 1 with the size of the picture.
  Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(direct));
  EXPECT_EQ(Numbers(back), Numbers(*readable));
  // Must come before the render target is encoded: the same capture stays open, and that step does
  // log the message.
  EXPECT_FALSE(log.Contains(engine::ELogLevel::Info, "Try to decompress then encode"));

  auto target = engine::RenderTexture::Create(5, 4, 0);
  std::vector<std::uint8_t> png = Texture2DExtension::EncodeToPNGWithDecompress(*target);
  ASSERT_TRUE(back.LoadImage(png));
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(back.Height(), 4);
  EXPECT_TRUE(log.Contains(engine::ELogLevel::Info, "Try to decompress then encode"));
  engine::Graphics::Shutdown();
}
