// A text's face is a font asset: named by path, read once through the asset cache; a face that
// cannot be read leaves the field empty with one error naming it, and the text keeps the default.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/AssetCache.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/SdfFont.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using testing_ui::UiTest;

namespace {

TEST_F(UiTest, ATextsFaceIsAFontAssetAndABrokenOneKeepsTheDefault) {
  auto* text = SceneObject::Create("Label", &canvasObject->GetTransform())->AddComponent<Text>();
  text->SetText("High Noon");
  // Measured before a font is assigned, as the size that the default face gives this string. The
  // checks further down compare against it.
  const Vector2 byDefault = text->PreferredSize();
  ASSERT_GT(byDefault.x, 0.0f);

  // A face cached earlier would make the read count 0.
  AssetCache::Clear();
  const std::size_t before = AssetCache::FilesRead();
  SceneFile::LoadFields(*text, {{"_font", "ui"}});
  ASSERT_TRUE(text->GetFont());
  EXPECT_EQ(text->GetFont().Path(), "fonts/ui.sdf");
  EXPECT_EQ(text->PreferredSize(), byDefault) << "the game's face is the default one";
  auto* other = SceneObject::Create("Other", &canvasObject->GetTransform())->AddComponent<Text>();
  SceneFile::LoadFields(*other, {{"_font", "fonts/ui.sdf"}});
  // Both fields hold the same font object, although one was named in short form and the other in
  // full.
  EXPECT_EQ(other->GetFont().Get(), text->GetFont().Get());
  EXPECT_EQ(AssetCache::FilesRead() - before, 1u) << "read once";

  const auto folder = std::filesystem::temp_directory_path() / "hn_text_font";
  std::filesystem::create_directories(folder / "fonts");
  // Five bytes, which is too short to be a whole font header.
  std::ofstream(folder / "fonts" / "cut.sdf") << "HNSDF";
  // From here "fonts/..." resolves inside the temporary folder, where one file is cut short and
  // the other does not exist.
  Assets::SetRoot(folder);
  for (const char* face : {"fonts/cut.sdf", "fonts/gone.sdf"}) {
    SCOPED_TRACE(face);
    LogCapture log;
    // The field still holds a good font from above on the first pass, so the failed load must
    // clear it and not leave the old face in place.
    SceneFile::LoadFields(*other, {{"_font", face}});
    EXPECT_FALSE(other->GetFont());
    EXPECT_EQ(log.Count(ELogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(ELogLevel::Error, std::filesystem::path(face).filename().string()));
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "Text on \"Other\", field \"_font\""));
    other->SetText("High Noon");
    EXPECT_EQ(other->PreferredSize(), byDefault) << "drawn in the default face";
  }
  // Root and cache are shared by later tests, so both are put back before the folder is removed.
  Assets::SetRoot({});
  AssetCache::Clear();
  std::filesystem::remove_all(folder);
}

}  // namespace
