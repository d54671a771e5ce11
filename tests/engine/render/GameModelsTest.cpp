// The game's scenes and templates as highnoon-assets wrote them: every shape names a mesh of a
// model file (or a primitive) that loads cleanly, and no file keeps an older form of reference.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/AssetCache.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/GltfModel.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"

using namespace engine;

namespace {

// Works in two passes: the JSON of the scenes and templates is walked to gather the distinct mesh
// keys, then each key is loaded once, so a broken mesh is reported under its own path and not once
// for each shape that uses it.
TEST(GameModelsTest, EveryShapeOfTheGameNamesAModelMeshThatLoads) {
  World world;
  RegisterRenderTypes();
  AssetCache::Clear();
  std::set<std::string> meshes, files;
  int shapes = 0;
  // A std::function, since the lambda has to call itself by name.
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                            const std::string& file) {
    if (j.is_object()) {
      EXPECT_FALSE(j.contains("_primitive")) << file << " names a primitive the old way";
      EXPECT_FALSE(j.contains("_ref")) << file << " refers to a live resource by id";
      if (auto it = j.find("_mesh"); it != j.end() && it->is_string()) {
        // Counts each use, while the set below keeps a repeated key once.
        ++shapes;
        meshes.insert(it->get<std::string>());
        // Searching back from position 0 can match only the first character, so "#12" fails here
        // and "a.glb#Body" passes.
        EXPECT_EQ(it->get<std::string>().rfind('#', 0), std::string::npos) << file << ": a \"#id\" mesh key";
      }
    }
    // The check ends the recursion: iterating a JSON string or number yields the value itself, so
    // walking one would never stop.
    if (j.is_object() || j.is_array())
      for (const auto& child : j) walk(child, file);
  };
  for (const char* folder : {"scenes", "templates"})
    for (const auto& entry : std::filesystem::directory_iterator(Assets::Root() / folder)) {
      // Malformed JSON makes the parse throw, which fails the test.
      std::ifstream in(entry.path());
      walk(nlohmann::json::parse(in), entry.path().filename().string());
    }
  EXPECT_GT(shapes, 400);
  // Captures from here on, so the errors counted below come from the mesh loads.
  LogCapture log;
  for (const std::string& path : meshes) {
    SCOPED_TRACE(path);
    auto mesh = AssetRef<Mesh>::Load(path);
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->VertexCount(), 0);
    // "a.glb#Body" and "a.glb#Hat" both add "a.glb"; a key without a '#' adds no file.
    if (std::size_t hash = path.find('#'); hash != std::string::npos) files.insert(path.substr(0, hash));
  }
  EXPECT_EQ(log.Count(ELogLevel::Error), 0);
  // The characters and every arena's props come from model files; each character's has its rig
  // and one skinned mesh over it.
  EXPECT_EQ(files.size(), 8u + 10u);
  for (const char* character : {"Cowboy", "Bystander_0", "Bandit_2"}) {
    SCOPED_TRACE(character);
    auto model = AssetCache::Load<GltfModel>(std::string("characters/") + character + ".glb");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->Skins().size(), 1u);
    std::set<std::string> joints;
    // A skin lists its joints as node indices, so their names are looked up in the model's nodes.
    for (int j : model->Skins()[0].joints) joints.insert(model->Nodes()[static_cast<std::size_t>(j)].name);
    for (const char* bone : {"Hips", "Spine", "Chest", "Neck", "Head", "LeftHand", "RightFoot"})
      EXPECT_TRUE(joints.contains(bone)) << bone;
    auto body = model->FindMesh("Body");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->IsSkinned());
    EXPECT_EQ(body->GetBoneNames().size(), model->Skins()[0].joints.size());
    EXPECT_EQ(body->GetBoneWeights().size(), static_cast<std::size_t>(body->VertexCount()));
  }
}

}  // namespace
