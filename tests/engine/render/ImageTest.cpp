/*
 * Exercises CPU-side textures and their image encoding without any graphics start-up. Pixels are
 * written through one accessor and read back through another, so storage order, clamping and
 * format rules show up as mismatches. The conversion tests then send a texture through PNG and
 * JPEG bytes and back with LoadImage, which also resizes the receiver. Bad input is expected to be
 * refused and counted as an error in a LogCapture, leaving the old contents in place.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

TEST(Texture2D, PixelsAreRowsFromTheBottomClampedToEightBits) {
  auto t = Texture2D::Create(3, 2);
  EXPECT_EQ(t->GetPixel(0, 0), Color(0, 0, 0, 0));
  t->SetPixel(2, 1, Color(2.0f, -1.0f, 0.5f, 1.0f));
  // Pixel (2, 1) is at index 1 * 3 + 2 = 5. Red 2.0 clamps to 255, green -1.0 to 0, and blue 0.5
  // is 127.5, stored as 128.
  EXPECT_EQ(t->GetPixels()[1 * 3 + 2], Color32(255, 0, 128, 255).ToColor());
  EXPECT_EQ(t->GetPixel(9, 9), t->GetPixel(2, 1));  // clamped to the edge

  std::vector<Color> block{Color::Red(), Color::Green()};
  t->SetPixels(1, 0, 2, 1, block);
  EXPECT_EQ(t->GetPixels(1, 0, 2, 1), block);
  LogCapture log;
  t->SetPixels(std::vector<Color>(5));  // not 6
  // Columns 2 and 3 are asked for, but the width is 3. Unlike GetPixel, block access does not
  // clamp; it logs an error.
  t->GetPixels(2, 0, 2, 1);             // outside
  EXPECT_EQ(log.Count(ELogLevel::Error), 2);

  auto rgb = Texture2D::Create(1, 1, ETextureFormat::RGB24);
  rgb->SetPixel(0, 0, Color(1, 0, 0, 0.2f));
  // RGB24 keeps no alpha, so the 0.2 is dropped and the pixel reads as opaque.
  EXPECT_EQ(rgb->GetPixel(0, 0).a, 1.0f);

  EXPECT_TRUE(t->Reinitialize(4, 5));
  EXPECT_EQ(t->GetPixels().size(), 20u);
  EXPECT_FALSE(t->Reinitialize(0, 5));
}

TEST(Texture2D, AnAlpha8TextureKeepsOneByteAPixelAndReadsAsWhite) {
  auto t = Texture2D::Create(3, 2, ETextureFormat::Alpha8);
  EXPECT_EQ(t->RawAlpha().size(), 6u);
  EXPECT_TRUE(t->RawPixels().empty());
  EXPECT_EQ(t->GetPixel(0, 0), Color(1, 1, 1, 0));
  t->SetPixel(1, 0, Color(0, 0, 0, 0.5f));
  // Overwrites the 0.5 alpha set just before; the grey 9s are lost because this format stores
  // alpha alone.
  t->SetPixels32(std::vector<Color32>(6, Color32(9, 9, 9, 200)));
  EXPECT_EQ(t->GetPixels32()[4], Color32(255, 255, 255, 200));
  const std::vector<std::uint8_t> alpha{0, 1, 2, 3, 4, 5};
  t->SetAlpha(alpha);
  EXPECT_EQ(t->GetPixel(2, 1), Color32(255, 255, 255, 5).ToColor());
  LogCapture log;
  t->SetAlpha(std::vector<std::uint8_t>(5));  // not 6
  EXPECT_EQ(log.Count(ELogLevel::Error), 1);
  EXPECT_TRUE(t->RawAlpha() == alpha);

  auto back = Texture2D::Create(1, 1);
  // LoadImage grows the 1x1 texture to 3x2, which makes index 5 below valid.
  ASSERT_TRUE(back->LoadImage(t->EncodeToPNG()));
  EXPECT_EQ(back->GetPixels32()[5], Color32(255, 255, 255, 5));
  EXPECT_TRUE(t->Reinitialize(4, 4));
  EXPECT_EQ(t->RawAlpha().size(), 16u);
}

TEST(ImageConversion, PngAndJpegRoundTripKeepingTheBottomRowFirst) {
  auto t = Texture2D::Create(4, 3);
  // Each row has its own green, and only the bottom row is half transparent, so a vertical flip
  // cannot go unnoticed in the comparison.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, Color(x / 3.0f, y / 2.0f, 0.5f, y == 0 ? 0.5f : 1.0f));
  auto png = t->EncodeToPNG();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  auto back = Texture2D::Create(1, 1);
  ASSERT_TRUE(back->LoadImage(png));
  EXPECT_EQ(back->Width(), 4);
  EXPECT_EQ(back->Height(), 3);
  EXPECT_EQ(back->RawPixels(), t->RawPixels());

  auto jpg = t->EncodeToJPG(95);
  ASSERT_GT(jpg.size(), 2u);
  EXPECT_EQ(jpg[0], 0xFF);
  ASSERT_TRUE(back->LoadImage(jpg));
  // Lossy, but the top row is still on top: green rises with y.
  EXPECT_LT(back->GetPixel(1, 0).g, back->GetPixel(1, 2).g);
  // JPEG has no alpha channel: the bottom row's 0.5 comes back as 1.
  EXPECT_EQ(back->GetPixel(1, 0).a, 1.0f);

  LogCapture log;
  std::vector<std::uint8_t> junk{1, 2, 3, 4, 5};
  EXPECT_FALSE(back->LoadImage(junk));
  EXPECT_EQ(back->Width(), 4);  // unchanged
  // Half a PNG still has a valid signature, so this failure must come from decoding rather than
  // from recognising the format.
  EXPECT_FALSE(back->LoadImage(std::span<const std::uint8_t>(png.data(), png.size() / 2)));
  EXPECT_EQ(log.Count(ELogLevel::Error), 2);
}

// Writers of one file at once each write a temporary file of their own: the file is always one of
// theirs, whole, and nothing is left beside it.
TEST(ImageConversion, WritersOfOneFileAtOnceLeaveOneOfTheirFilesWhole) {
  std::string folder = (std::filesystem::temp_directory_path() / "hn-image-XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so folder holds the real path from here on.
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::filesystem::path file = std::filesystem::path(folder) / "shot.png";
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([&, w] {
      // Each writer fills 256 KiB with its own letter, 'a' to 'd', so a file mixed from two
      // writers would contain two letters.
      const std::vector<std::uint8_t> bytes(1 << 18, static_cast<std::uint8_t>('a' + w));
      for (int i = 0; i < 20; ++i) EXPECT_TRUE(ImageConversion::WriteFile(file, bytes));
    });
  for (auto& t : writers) t.join();
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 1u << 18);
  EXPECT_EQ(bytes.find_first_not_of(bytes[0]), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
