// Materials are mutable, so each world has its own: those made from scene descriptions, those a
// template's copies share, and the default ones; the files they come from are read once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/AssetCache.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

using namespace engine;

namespace {

// Runs the same loading code in two worlds that are alive together and compares the resulting
// pointers: equal inside one world, different between the two.
TEST(WorldMaterialsTest, EachWorldHasItsOwnMaterialsWhileTemplateFilesAreReadOnce) {
  const auto folder = std::filesystem::temp_directory_path() / "hn_world_materials";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "templates");
  std::ofstream(folder / "templates" / "Lamp.json") << R"({"name": "Lamp", "components": [
      {"type": "MeshFilter", "fields": {"_mesh": "primitives/Cylinder"}},
      {"type": "MeshRenderer", "fields": {"_materials": [{"_shader": "Standard", "_color": "#FFCC00"}]}}]})";
  Assets::SetRoot(folder);
  AssetCache::Clear();
  // The counter is a running total for the process, so the test compares differences. The cache is
  // emptied first, since an entry left by an earlier test could hide the read counted here.
  const std::size_t before = AssetCache::FilesRead();

  struct Seen {
    // Shared ownership keeps the materials alive after their worlds are gone. With raw pointers, a
    // freed address could be reused and the comparisons below would prove nothing.
    std::shared_ptr<Material> first, second, mesh, line;
  };
  // Takes no world argument: everything in it works on the current world, which is the one
  // constructed last. It must therefore be called right after the World it is meant for.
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
  // Two null pointers would compare equal and let the sharing check pass, so both are required
  // first.
  ASSERT_TRUE(a.first && b.first);
  EXPECT_EQ(a.first, a.second) << "copies in one world share the material";
  EXPECT_NE(a.first, b.first) << "another world's copies have their own";
  // The template's #FFCC00 splits into FF = 255, CC = 204 and 00 = 0.
  EXPECT_EQ(Color32::From(b.first->GetColor()), Color32(255, 204, 0));
  EXPECT_NE(a.mesh, b.mesh);
  EXPECT_NE(a.line, b.line);
  // Each world calls Template::Load once, so two loads cost one read: the file's content is shared
  // although the materials made from it are not.
  EXPECT_EQ(AssetCache::FilesRead() - before, 1u) << "the template file is read once for both worlds";
  AssetCache::Clear();
  Assets::SetRoot({});
  std::filesystem::remove_all(folder);
}

// A renderer's material may be the path of a material file: the file is read once for the process,
// each world makes its own material of it, and a scene written back keeps the path.
TEST(WorldMaterialsTest, MaterialFilesAreReadOnceAndEachWorldMakesItsOwnMaterial) {
  const auto folder = std::filesystem::temp_directory_path() / "hn_material_files";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "materials");
  // Has to come before SetRoot(folder), because Assets::Root() must still name the real asset
  // folder that holds Wood.json.
  std::filesystem::copy_file(Assets::Root() / "materials" / "Wood.json", folder / "materials" / "Wood.json");
  // The text stops after the colon, so this is JSON that cannot be parsed, while the file itself
  // exists and opens.
  std::ofstream(folder / "materials" / "Broken.json") << R"({"_shader": "Standard", "_color": )";
  Assets::SetRoot(folder);
  AssetCache::Clear();
  const std::size_t before = AssetCache::FilesRead();

  // Describes an object with a mesh filter first and a mesh renderer second. The position matters:
  // the check of the written scene looks the renderer up as components[1].
  auto tree = [](const char* name, nlohmann::json materials) {
    return nlohmann::json{{"name", name},
                          {"components",
                           {{{"type", "MeshFilter"}, {"fields", {{"_mesh", "primitives/Cube"}}}},
                            {{"type", "MeshRenderer"}, {"fields", {{"_materials", std::move(materials)}}}}}}};
  };
  struct Seen {
    std::shared_ptr<Material> full, shortForm, inlineEqual;
    nlohmann::json written;
  };
  auto build = [&] {
    RegisterRenderTypes();
    Scene& scene = SceneManager::CreateScene("Yard");
    auto material = [&](const char* name, nlohmann::json materials) {
      SceneObject* o = SceneFile::BuildTree(tree(name, std::move(materials)), scene, nullptr);
      return o->GetComponent<MeshRenderer>();
    };
    Seen s;
    // nlohmann turns a list of pairs that start with a string into an object, so this argument is
    // an array of two slots: a path string and an inline description with a colour.
    MeshRenderer* crate = material("Crate", {"materials/Wood.json", {{"_color", "#8B5A2B"}}});
    s.full = crate->GetSharedMaterials().at(0);
    s.inlineEqual = crate->GetSharedMaterials().at(1);
    // The bare name has to resolve to the same file as "materials/Wood.json", and to the same
    // material within the world.
    s.shortForm = material("Fence", {"Wood"})->GetSharedMaterial();
    s.written = SceneFile::SaveTree(crate->GetSceneObject());
    return s;
  };
  Seen a, b;
  {
    World one;
    a = build();
    World two;
    b = build();
  }
  ASSERT_TRUE(a.full && b.full);
  EXPECT_EQ(a.full, a.shortForm) << "one material of the file per world";
  EXPECT_NE(a.full, a.inlineEqual) << "an equal inline description is a material of its own";
  EXPECT_NE(a.full, b.full) << "another world makes its own";
  // 8B = 139, 5A = 90 and 2B = 43, the same colour as the inline description, so the two slots of
  // the crate differ in identity and not in colour.
  EXPECT_EQ(Color32::From(b.full->GetColor()), Color32(139, 90, 43));
  EXPECT_FLOAT_EQ(b.full->GetFloat("_Glossiness"), 0.15f);
  // The file is referred to four times, by path and by bare name in each of two worlds, and is
  // still read once.
  EXPECT_EQ(AssetCache::FilesRead() - before, 1u) << "the material file is read once for both worlds";
  // The path slot must come back as the string it was loaded from and the inline slot as an
  // object; otherwise saving would turn a file reference into a copy of its values.
  const auto& written = a.written["components"][1]["fields"]["_materials"];
  EXPECT_EQ(written[0], "materials/Wood.json");
  EXPECT_TRUE(written[1].is_object());

  // A missing and a damaged file: one error each naming the file, the component and the field;
  // the slot draws with the default material.
  for (const char* name : {"Missing", "Broken"}) {
    SCOPED_TRACE(name);
    // A fresh world for each name keeps objects and materials of the previous round out of this
    // one.
    World world;
    RegisterRenderTypes();
    Scene& scene = SceneManager::CreateScene("Yard");
    // Starts after the scene is set up, so the single expected error can only come from building
    // the tree.
    LogCapture log;
    SceneObject* o = SceneFile::BuildTree(tree("Barrel", {name}), scene, nullptr);
    const auto errors = log.Lines(ELogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(std::string("materials/") + name + ".json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("MeshRenderer"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Barrel"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("_materials[0]"), std::string::npos) << errors[0];
    auto* renderer = o->GetComponent<MeshRenderer>();
    // The failed slot is kept as null and not dropped, so later slots would keep their index.
    ASSERT_EQ(renderer->GetSharedMaterials().size(), 1u);
    EXPECT_EQ(renderer->GetSharedMaterial(), nullptr);
  }
  // The cache and the root are process-wide, so both are put back for the tests that follow.
  AssetCache::Clear();
  Assets::SetRoot({});
  std::filesystem::remove_all(folder);
}

}  // namespace
