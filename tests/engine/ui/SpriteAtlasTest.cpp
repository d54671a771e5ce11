#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/SpriteAtlas.h"

namespace {

using namespace engine;

std::filesystem::path Fixture(const char* name) { return std::filesystem::path(HN_FIXTURES) / name; }

TEST(SpriteAtlasTest, AnAtlasReadsItsSpritesRowsFromTheBottomUp) {
  World world;
  auto atlas = SpriteAtlas::Load(Fixture("atlas-good.json"));
  ASSERT_TRUE(atlas);
  const Sprite* bar = atlas->Find("bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->rect.x, 8.0f);
  EXPECT_EQ(bar->rect.y, 0.0f);  // the bottom row of the 8-pixel-high texture
  EXPECT_EQ(bar->rect.width, 8.0f);
  EXPECT_EQ(bar->rect.height, 4.0f);
  EXPECT_EQ(bar->border.x, 4.0f);
  EXPECT_EQ(bar->pixelsPerUnit, 50.0f);
  EXPECT_EQ(atlas->Find("good")->pixelsPerUnit, 100.0f);

  LogCapture log;
  EXPECT_TRUE(SpriteAtlas::Load(Assets::Root() / "ui" / "ui.json")) << "the game's own atlas";
  EXPECT_TRUE(log.Empty());
}

TEST(SpriteAtlasTest, ADamagedDescriptorIsRefusedNamingTheFileAndTheValue) {
  World world;
  // The texture is 16 x 8 pixels; the "good" sprite before the damaged one is fine.
  struct Case {
    const char* fixture;
    const char* error;
  };
  const Case cases[] = {
      {"atlas-huge.json", "sprite \"bar\": \"w\" 1e+300 runs past the 16 x 8 texture"},
      {"atlas-2-31.json", "sprite \"bar\": \"x\" 2147483648 lies outside the 16 x 8 texture"},
      {"atlas-negative.json", "sprite \"bar\": \"y\" -4 lies outside the 16 x 8 texture"},
      {"atlas-zero.json", "sprite \"bar\": \"h\" 0 is not above 0"},
      {"atlas-outside.json", "sprite \"bar\": \"w\" 8 runs past the 16 x 8 texture"},
      {"atlas-border.json", "sprite \"bar\": \"border\" [5,0,5,0] does not fit in the sprite's 8 x 4"},
      {"atlas-text.json", "sprite \"bar\": \"w\" \"8\" is not a number"},
      {"atlas-density.json", "\"pixelsPerUnit\" 0 is not above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    LogCapture log;
    EXPECT_FALSE(SpriteAtlas::Load(Fixture(c.fixture)));
    ASSERT_EQ(log.Count(ELogLevel::Error), 1);
    const std::string line = log.Lines(ELogLevel::Error)[0];
    EXPECT_NE(line.find(Fixture(c.fixture).string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.error), std::string::npos) << line;
  }
}

}  // namespace
