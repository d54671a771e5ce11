// Materials are mutable, so each world has its own: those made from scene descriptions, those a
// template's copies share, and the default ones; the files they come from are read once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/AssetCache.h"
#include "engine/core/Assets.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

using namespace engine;

namespace {

TEST(WorldMaterialsTest, EachWorldHasItsOwnMaterialsWhileTemplateFilesAreReadOnce) {
  const auto folder = std::filesystem::temp_directory_path() / "hn_world_materials";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "templates");
  std::ofstream(folder / "templates" / "Lamp.json") << R"({"name": "Lamp", "components": [
      {"type": "MeshFilter", "fields": {"_mesh": "primitives/Cylinder"}},
      {"type": "MeshRenderer", "fields": {"_materials": [{"_shader": "Standard", "_color": "#FFCC00"}]}}]})";
  Assets::SetRoot(folder);
  AssetCache::Clear();
  const std::size_t before = AssetCache::FilesRead();

  struct Seen {
    std::shared_ptr<Material> first, second, mesh, line;
  };
  auto copies = [] {
    RegisterRenderTypes();
    SceneManager::CreateScene("Street");
    auto lamp = Template::Load("Lamp");
    EXPECT_TRUE(lamp);
    Seen s;
    s.first = lamp->Instantiate()->GetComponent<MeshRenderer>()->GetSharedMaterial();
    s.second = lamp->Instantiate()->GetComponent<MeshRenderer>()->GetSharedMaterial();
    s.mesh = MeshRenderer::DefaultMaterial();
    s.line = LineRenderer::DefaultMaterial();
    return s;
  };
  Seen a, b;
  {
    World one;
    a = copies();
    World two;
    b = copies();
  }
  ASSERT_TRUE(a.first && b.first);
  EXPECT_EQ(a.first, a.second) << "copies in one world share the material";
  EXPECT_NE(a.first, b.first) << "another world's copies have their own";
  EXPECT_EQ(Color32::From(b.first->GetColor()), Color32(255, 204, 0));
  EXPECT_NE(a.mesh, b.mesh);
  EXPECT_NE(a.line, b.line);
  EXPECT_EQ(AssetCache::FilesRead() - before, 1u) << "the template file is read once for both worlds";
  AssetCache::Clear();
  Assets::SetRoot({});
  std::filesystem::remove_all(folder);
}

}  // namespace
