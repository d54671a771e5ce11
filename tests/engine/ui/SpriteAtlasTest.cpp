/*
 * Loads sprite atlases from descriptor files, directly and through the asset cache, and checks the
 * sprites or the error that comes out. The first two tests call SpriteAtlas::Load on fixtures; the
 * others set an Image's "_sprite" field as a scene file would, which goes through path completion,
 * the cache and the sprite lookup. Each test makes its own World first, and log captures check
 * both that errors are reported once and that good data is silent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/AssetCache.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace engine;

// HN_FIXTURES is a macro that has to be defined by the build and names the fixture directory.
std::filesystem::path Fixture(const char* name) { return std::filesystem::path(HN_FIXTURES) / name; }

TEST(SpriteAtlasTest, AnAtlasReadsItsSpritesRowsFromTheBottomUp) {
  World world;
  auto atlas = SpriteAtlas::Load(Fixture("atlas-good.json"));
  ASSERT_TRUE(atlas);
  const Sprite* bar = atlas->Find("bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->rect.x, 8.0f);
  EXPECT_EQ(bar->rect.y, 0.0f);  // the bottom row of the 8-pixel-high texture
  // With y 0 and height 4, the sprite is the lower half of the right-hand 8 x 8 pixels of the 16 x
  // 8 texture.
  EXPECT_EQ(bar->rect.width, 8.0f);
  EXPECT_EQ(bar->rect.height, 4.0f);
  EXPECT_EQ(bar->border.x, 4.0f);
  EXPECT_EQ(bar->pixelsPerUnit, 50.0f);
  // Two densities from one atlas: the value is held by the sprite, so 50 on one does not affect
  // the other.
  EXPECT_EQ(atlas->Find("good")->pixelsPerUnit, 100.0f);

  LogCapture log;
  EXPECT_TRUE(SpriteAtlas::Load(Assets::Root() / "ui" / "ui.json")) << "the game's own atlas";
  EXPECT_TRUE(log.Empty());
}

// One bad value refuses the whole atlas, even though an earlier sprite is sound. The messages
// repeat the value as the file has it, so ranges must be checked before any narrowing: 2147483648
// is one more than a 32-bit signed integer holds, and 1e+300 is far beyond any integer type. A
// number in quotes is refused, not converted.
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
    // An assertion and not an expectation, because the next line takes element 0 of the list.
    ASSERT_EQ(log.Count(ELogLevel::Error), 1);
    const std::string line = log.Lines(ELogLevel::Error)[0];
    EXPECT_NE(line.find(Fixture(c.fixture).string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.error), std::string::npos) << line;
  }
}

// An image in a fresh scene whose "_sprite" field is read from `path` as a scene file gives it.
Image* ImageNaming(const char* name, const char* path) {
  // Both tests that use this register the UI types and create a scene beforehand.
  auto* image = SceneObject::Create(name)->AddComponent<Image>();
  // The nested braces make a JSON object with the single key "_sprite", so no other field of the
  // image is given.
  SceneFile::LoadFields(*image, {{"_sprite", path}});
  return image;
}

TEST(SpriteAtlasTest, SceneFieldsNamingSpritesOfOneAtlasReadItOnceThroughTheCache) {
  World world;
  RegisterUiTypes();
  SceneManager::CreateScene("Ui");
  // Drops any atlas already loaded, which would otherwise make the read count 0.
  AssetCache::Clear();
  LogCapture log;
  // The counter is a running total that clearing does not have to reset, so the test looks at the
  // difference.
  const std::size_t before = AssetCache::FilesRead();
  Image* panel = ImageNaming("Panel", "ui/ui.json#panel");
  Image* button = ImageNaming("Button", "ui#button");  // the short form, completed
  Image* again = ImageNaming("Again", "ui/ui.json#panel");
  EXPECT_EQ(AssetCache::FilesRead() - before, 1u) << "one read of the atlas for all its sprites";
  EXPECT_TRUE(log.Empty());
  ASSERT_NE(panel->ActiveSprite(), nullptr);
  EXPECT_EQ(panel->ActiveSprite()->name, "panel");
  // Compares addresses, not contents: both images point at the same Sprite inside the one cached
  // atlas.
  EXPECT_EQ(panel->ActiveSprite(), again->ActiveSprite());
  EXPECT_EQ(button->GetSprite().Path(), "ui/ui.json#button");
  EXPECT_EQ(panel->MainTexture(), button->MainTexture()) << "sprites of one atlas share its texture";
  auto atlas = AssetCache::Load<SpriteAtlas>("ui/ui.json");
  ASSERT_TRUE(atlas);
  // A later load by path hands out that same atlas, so the images hold no private copies.
  EXPECT_EQ(panel->ActiveSprite(), atlas->Find("panel"));
}

// In the third case the path has no "#", so the whole of it is taken as a file name and completed
// to "ui/panel.json"; it is not split into atlas "ui" and sprite "panel".
TEST(SpriteAtlasTest, AMissingAtlasOrSpriteIsOneErrorNamingTheFileTheComponentAndTheField) {
  World world;
  RegisterUiTypes();
  SceneManager::CreateScene("Ui");
  struct Case {
    const char* path;
    const char* file;  // what the error names of the file
    const char* what;
  };
  const Case cases[] = {
      {"ui/nowhere.json#panel", "nowhere.json", "is missing"},
      {"ui/ui.json#nothing", "ui.json", "\"nothing\""},
      {"ui/panel", "ui/panel.json", "is missing"},  // the bare "atlas/sprite" of older files
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case, so the count of 1 does not include errors from the cases
    // before.
    LogCapture log;
    Image* icon = ImageNaming("Icon", c.path);
    ASSERT_EQ(log.Count(ELogLevel::Error), 1);
    const std::string line = log.Lines(ELogLevel::Error)[0];
    EXPECT_NE(line.find(c.file), std::string::npos) << line;
    EXPECT_NE(line.find(c.what), std::string::npos) << line;
    EXPECT_NE(line.find("Image on \"Icon\", field \"_sprite\""), std::string::npos) << line;
    EXPECT_EQ(icon->ActiveSprite(), nullptr);
    EXPECT_EQ(icon->MainTexture(), nullptr) << "drawn as a plain quad of its colour";
    // The stored path is the completed form, not the text as typed, so the expected value goes
    // through the same completion.
    EXPECT_EQ(icon->GetSprite().Path(), AssetCache::Complete<Sprite>(c.path)) << "the path is kept for saving";
  }
}

}  // namespace
