/*
 * Sends a small skinned model through the binary glTF writer and reader, damages it in one way per
 * case to see it refused, and loads mesh fields of scene objects from model files on disk.
 * TinyModel is the common source: TinyGlb encodes it, EditJson rewrites the JSON chunk of those
 * bytes, and the asset test writes it to a temporary folder. The plain tests work in memory, while
 * the fixture also changes shared state, the asset root and the asset cache, and resets both when
 * it is done.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/AssetCache.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/GltfModel.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderTypes.h"

using namespace engine;
using nlohmann::json;

namespace {

// A tiny skinned model: a two-bone strip (two quads, one per bone, the middle row shared half and
// half), a line sub-mesh, colours, both UV sets and tangents; nodes Root -> Upper -> Lower plus the
// strip's own node.
GltfModel TinyModel() {
  auto strip = Mesh::Create("Strip");
  // Three rows of two: vertices 0 and 1 at the bottom, 2 and 3 in the middle, 4 and 5 at the top,
  // which leans out to z = 0.5.
  strip->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0.5f}, {1, 2, 0.5f}});
  strip->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0.6f, -0.8f}, {0, 0.6f, -0.8f}});
  strip->SetUV({{0, 0}, {1, 0}, {0, 0.5f}, {1, 0.5f}, {0, 1}, {1, 1}});
  // The y values differ from the first set's at vertices 0 and 2 (0.25 against 0, 0.75 against
  // 0.5), so a mix-up of the two sets shows when they are compared.
  strip->SetUV2({{0.5f, 0.25f}, {1, 0}, {0, 0.75f}, {1, 0.5f}, {0, 1}, {0.25f, 1}});
  // The w signs are mixed, and vertices 3 and 5 point off the x axis, so neither a lost sign nor a
  // constant tangent would pass.
  strip->SetTangents({{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {0.6f, 0, 0.8f, -1}});
  strip->SetColors32(
      {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 128}, {9, 9, 9, 9}, {200, 100, 50, 255}});
  strip->SetSubMeshCount(2);
  strip->SetTriangles({0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}, 0);
  // Runs from vertex 0 to vertex 5 of the same vertex list; only the indices and the topology
  // differ from the first sub-mesh.
  strip->SetIndices({0, 5}, EMeshTopology::Lines, 1);
  // Bone numbers are places in the skin's joint list: 0 is Upper and 1 is Lower. The weights of a
  // vertex add up to 1, and an unused slot has weight 0.
  strip->SetBoneWeights({{{0, 0, 0, 0}, {1, 0, 0, 0}},
                         {{0, 0, 0, 0}, {1, 0, 0, 0}},
                         {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}},
                         {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}},
                         {{1, 0, 0, 0}, {1, 0, 0, 0}},
                         {{1, 0, 0, 0}, {1, 0, 0, 0}}});
  GltfModel model;
  model.AddMesh(strip);
  // AddNode returns the node's index, which its children take as their parent, so parents are
  // added first. A -1 means no parent, mesh or skin.
  int root = model.AddNode({"Root", -1, {0, 0, 0}, Quaternion::Identity(), {1, 1, 1}, -1, -1});
  int upper = model.AddNode({"Upper", root, {0.25f, 0, 0}, Quaternion::Euler(0, 30, 0), {1, 1, 1}, -1, -1});
  int lower = model.AddNode({"Lower", upper, {0, 1, 0}, Quaternion::Euler(10, 0, 5), {1, 2, 1}, -1, -1});
  // The two zeros at the end are the mesh added above and the skin that is added only below.
  model.AddNode({"Body", root, {}, Quaternion::Identity(), {1, 1, 1}, 0, 0});
  // Upper stands at (0.25, 0, 0), and its turn about y leaves Lower's offset of (0, 1, 0) as it
  // is, which gives (0.25, 1, 0) with Upper's 30 degrees. Lower's own turn and scale are not part
  // of the bind pose.
  Matrix4x4 lowerBind = Matrix4x4::TRS({0.25f, 1, 0}, Quaternion::Euler(0, 30, 0), {1, 1, 1}).Inverse();
  model.AddSkin(
      {"Rig", {upper, lower}, {Matrix4x4::TRS({-0.25f, 0, 0}, Quaternion::Identity(), {1, 1, 1}), lowerBind}});
  return model;
}

std::vector<unsigned char> TinyGlb() {
  // The check below is an EXPECT because gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  std::string error;
  auto bytes = TinyModel().ToGlb(error);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

// The .glb with its JSON chunk changed by `edit` (lengths kept right, so only the change is wrong).
std::vector<unsigned char> EditJson(const std::vector<unsigned char>& glb, const std::function<void(json&)>& edit) {
  // A .glb opens with 12 bytes of magic, version and total length. The JSON chunk's length follows
  // at byte 12, its type at 16 and its text at 20. The numbers are little-endian and are copied as
  // they lie, so this helper needs a little-endian machine.
  std::uint32_t jsonLength = 0;
  std::memcpy(&jsonLength, glb.data() + 12, 4);
  json doc = json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength);
  edit(doc);
  // Chunks are aligned to 4 bytes, so the text is padded with spaces, which JSON ignores: 1001
  // bytes become 1004.
  std::string text = doc.dump();
  while (text.size() % 4 != 0) text += ' ';
  // Takes the old header along, total length included; that is put right at the end.
  std::string out(reinterpret_cast<const char*>(glb.data()), 12);
  auto put32 = [&](std::uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
  };
  put32(static_cast<std::uint32_t>(text.size()));
  put32(0x4E4F534A);  // "JSON"
  out += text;
  // The binary chunk follows unchanged with its own header. Offsets in the JSON count from the
  // start of the buffer, so they still hold although the chunk has moved in the file.
  out.append(reinterpret_cast<const char*>(glb.data()) + 20 + jsonLength, glb.size() - 20 - jsonLength);
  std::uint32_t total = static_cast<std::uint32_t>(out.size());
  // The total length, at byte 8, can be filled in only once everything has been appended.
  std::memcpy(out.data() + 8, &total, 4);
  return {out.begin(), out.end()};
}

// Compares element by element with an absolute tolerance, for matrices that may pick up rounding
// on the way.
bool Near(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i)
    if (std::abs(a.m[static_cast<std::size_t>(i)] - b.m[static_cast<std::size_t>(i)]) > 1e-5f) return false;
  return true;
}

TEST(GltfModelTest, AWrittenModelReadsBackWithItsSkinNodesAndSubMeshes) {
  // The bytes come from a second call of TinyModel, so the comparisons rely on it building the
  // same model each time.
  const GltfModel original = TinyModel();
  std::vector<unsigned char> glb = TinyGlb();
  ASSERT_EQ(std::memcmp(glb.data(), "glTF", 4), 0);
  std::string error;
  auto model = GltfModel::Parse(glb.data(), glb.size(), error);
  ASSERT_TRUE(model) << error;

  ASSERT_EQ(model->Meshes().size(), 1u);
  const Mesh& in = *original.Meshes()[0];
  const Mesh& out = *model->Meshes()[0];
  EXPECT_EQ(out.GetName(), "Strip");
  EXPECT_EQ(out.GetVertices(), in.GetVertices()) << "positions come back exactly (x mirrored twice)";
  EXPECT_EQ(out.GetNormals(), in.GetNormals());
  EXPECT_EQ(out.GetColors32(), in.GetColors32());
  ASSERT_EQ(out.GetUV().size(), in.GetUV().size());
  // Only y is compared, within a tolerance; x is not looked at.
  for (std::size_t i = 0; i < in.GetUV().size(); ++i) EXPECT_NEAR(out.GetUV()[i].y, in.GetUV()[i].y, 1e-6f);
  ASSERT_EQ(out.GetUV2().size(), in.GetUV2().size());
  for (std::size_t i = 0; i < in.GetUV2().size(); ++i) EXPECT_NEAR(out.GetUV2()[i].y, in.GetUV2()[i].y, 1e-6f);
  EXPECT_EQ(out.GetTangents(), in.GetTangents()) << "x and the bitangent's sign mirrored twice";
  EXPECT_EQ(out.Layout(), in.Layout());
  ASSERT_EQ(out.SubMeshCount(), 2);
  EXPECT_EQ(out.GetTriangles(0), in.GetTriangles(0)) << "the winding is kept";
  EXPECT_EQ(out.GetTopology(1), EMeshTopology::Lines);
  EXPECT_EQ(out.GetTriangles(1), in.GetTriangles(1));
  EXPECT_EQ(out.GetBounds().center, in.GetBounds().center);

  // The skin: joints by node, bind poses, and the mesh bound to it by its node.
  EXPECT_EQ(out.GetBoneWeights(), in.GetBoneWeights());
  ASSERT_TRUE(out.IsSkinned());
  // The names stand in joint order, the order that the bone numbers of the vertices refer to.
  EXPECT_EQ(out.GetBoneNames(), (std::vector<std::string>{"Upper", "Lower"}));
  ASSERT_EQ(model->Skins().size(), 1u);
  EXPECT_EQ(model->Skins()[0].name, "Rig");
  EXPECT_EQ(model->Skins()[0].joints, original.Skins()[0].joints);
  // The mesh carries its own copy of the bind poses, so both that and the skin's are held against
  // the original.
  for (std::size_t j = 0; j < 2; ++j) {
    EXPECT_TRUE(Near(out.GetBindPoses()[j], original.Skins()[0].inverseBindMatrices[j])) << "joint " << j;
    EXPECT_TRUE(Near(model->Skins()[0].inverseBindMatrices[j], original.Skins()[0].inverseBindMatrices[j]));
  }

  // Stops the test on a mismatch, since the loop indexes both lists by the original's size.
  ASSERT_EQ(model->Nodes().size(), original.Nodes().size());
  for (std::size_t i = 0; i < original.Nodes().size(); ++i) {
    const auto& a = original.Nodes()[i];
    const auto& b = model->Nodes()[i];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.parent, a.parent);
    EXPECT_EQ(b.mesh, a.mesh);
    EXPECT_EQ(b.skin, a.skin);
    EXPECT_EQ(b.position, a.position) << "every float comes back exactly";
    EXPECT_EQ(b.scale, a.scale);
    // Compares the components and not the rotation they stand for: a quaternion and its negative
    // are the same turn, but would fail here.
    EXPECT_TRUE(b.rotation.x == a.rotation.x && b.rotation.y == a.rotation.y && b.rotation.z == a.rotation.z &&
                b.rotation.w == a.rotation.w);
  }
  // No node is called Strip and no mesh is called Body, so each of these lookups can succeed in
  // one way only.
  EXPECT_EQ(model->FindMesh("Strip"), model->Meshes()[0]) << "by mesh name";
  EXPECT_EQ(model->FindMesh("Body"), model->Meshes()[0]) << "by node name";
  EXPECT_EQ(model->FindMesh("Root/Body"), model->Meshes()[0]) << "by node path";
  EXPECT_EQ(model->FindMesh("Upper"), nullptr) << "a node without a mesh";
  // Lower was the third node added, hence 2. A path may also start below the root, as the next
  // line shows.
  EXPECT_EQ(model->FindNode("Root/Upper/Lower"), 2);
  EXPECT_EQ(model->FindNode("Upper/Lower"), 2);
  EXPECT_EQ(model->FindNode("Root/Lower"), -1) << "the path is its parents', not any ancestors'";
  EXPECT_EQ(model->FindNode("Lower/Root"), -1);

  // Meshes alone, no nodes (the fuzzer's find: a scene of no nodes was written as one that no
  // reader takes).
  GltfModel bare;
  // The mesh still has its bone weights here, though this model has no skin.
  bare.AddMesh(original.Meshes()[0]);
  auto bareGlb = bare.ToGlb(error);
  auto bareBack = GltfModel::Parse(bareGlb.data(), bareGlb.size(), error);
  ASSERT_TRUE(bareBack) << error;
  EXPECT_EQ(bareBack->Meshes().size(), 1u);
  EXPECT_TRUE(bareBack->Nodes().empty());
}

// Every broken file is refused whole, with an error saying what is wrong.
TEST(GltfModelTest, BrokenFilesAreRefusedWithTheReason) {
  const std::vector<unsigned char> good = TinyGlb();
  // The header still states the full length, 40 bytes more than there are.
  std::vector<unsigned char> truncated(good.begin(), good.end() - 40);
  std::vector<unsigned char> badMagic = good;
  std::memcpy(badMagic.data(), "gLTF", 4);
  std::vector<unsigned char> shortBin = good;  // the container's length says less than the chunks hold
  // The stated length and the real one both shrink by 8, so the container agrees with itself and
  // only its last chunk reaches past the end.
  std::uint32_t less = static_cast<std::uint32_t>(good.size() - 8);
  std::memcpy(shortBin.data() + 8, &less, 4);
  shortBin.resize(less);
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "magic"},
      {"truncated", truncated, "truncated"},
      {"wrong magic", badMagic, "magic"},
      {"a chunk cut short", shortBin, ""},
      {"an accessor past its buffer view", EditJson(good, [](json& d) { d["accessors"][0]["count"] = 100000; }),
       "outside its buffer view"},
      {"an accessor of a view that does not exist",
       EditJson(good, [](json& d) { d["accessors"][0]["bufferView"] = 99; }), ""},
      {"a view past its buffer", EditJson(good, [](json& d) { d["bufferViews"][0]["byteLength"] = 1u << 30; }), ""},
      {"an index past the vertices",
       EditJson(good,
                [](json& d) {
                  // All of them shrink together, so the attributes still agree on the count and
                  // the fault left is in the indices, which go up to 5 where only 0 to 2 exist.
                  for (int a = 0; a < 8; ++a) d["accessors"][a]["count"] = 3;  // the eight vertex attributes
                }),
       "outside its 3 vertices"},
      {"indices of floats",
       EditJson(good,
                [](json& d) {
                  // Points the indices at the texture coordinates' accessor, which exists and is
                  // in range but holds pairs of floats.
                  auto& p = d["meshes"][0]["primitives"][0];
                  p["indices"] = p["attributes"]["TEXCOORD_0"];
                }),
       "wrong type"},
      {"positions as integers", EditJson(good, [](json& d) { d["accessors"][0]["componentType"] = 5123; }), ""},
      {"a node its own ancestor", EditJson(good, [](json& d) { d["nodes"][2]["children"] = json::array({0}); }), ""},
      {"a joint that is not a node", EditJson(good, [](json& d) { d["skins"][0]["joints"][0] = 42; }), ""},
      {"an external buffer", EditJson(good, [](json& d) { d["buffers"][0]["uri"] = "../../etc/passwd"; }), ""},
      {"glTF version 1",
       [&] {
         auto b = good;
         // The version is the little-endian number at byte 4, so changing its lowest byte turns 2
         // into 1.
         b[4] = 1;
         return b;
       }(),
       "version 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto model = GltfModel::Parse(c.bytes.data(), c.bytes.size(), error);
    EXPECT_FALSE(model);
    EXPECT_FALSE(error.empty());
    // The reason is a fragment of the message, so the wording around it is free to change.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }

  // A joint a vertex names beyond its skin's joints.
  GltfModel model = TinyModel();
  // This is a copy, so it has to be set back on the mesh. The change is made before writing
  // because the joint numbers lie in the binary chunk, out of EditJson's reach.
  auto weights = model.Meshes()[0]->GetBoneWeights();
  // Vertex 5 puts its whole weight on this slot, and the skin has only joints 0 and 1.
  weights[5].bones[0] = 7;
  model.Meshes()[0]->SetBoneWeights(weights);
  std::string error;
  auto bytes = model.ToGlb(error);
  EXPECT_FALSE(GltfModel::Parse(bytes.data(), bytes.size(), error));
  EXPECT_NE(error.find("outside skin \"Rig\""), std::string::npos) << error;
}

// Gives each test a world, an active scene and an asset root in a temporary folder of its own.
class GltfAssetTest : public ::testing::Test {
 protected:
  // As a member it is built before SetUp and destroyed after TearDown, so the cache is emptied
  // while the world still exists.
  World _world;
  std::filesystem::path folder;
  void SetUp() override {
    RegisterRenderTypes();
    SceneManager::CreateScene("Models");
    folder = std::filesystem::temp_directory_path() /
             (std::string("hn_gltf_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left if it ended before TearDown.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "models");
    // Mesh paths are relative to this root, so it must be set before the first load.
    Assets::SetRoot(folder);
    AssetCache::Clear();
  }
  void TearDown() override {
    AssetCache::Clear();
    Assets::SetRoot({});
    std::filesystem::remove_all(folder);
  }
  // Adds one object with a MeshFilter to the active scene and returns that component, which stays
  // the scene's. Objects from earlier calls remain, so the newest is the last root. Null means
  // that the scene document itself was refused; a mesh that cannot be found still gives a
  // component, with no mesh.
  MeshFilter* Load(const std::string& mesh) {
    json doc = {
        {"objects", {{{"name", "Part"}, {"components", {{{"type", "MeshFilter"}, {"fields", {{"_mesh", mesh}}}}}}}}}};
    Scene& scene = *SceneManager::GetActiveScene();
    if (!SceneFile::Load(scene, doc)) return nullptr;
    return scene.GetRootObjects().back()->GetComponent<MeshFilter>();
  }
};

TEST_F(GltfAssetTest, MeshFieldsNameAMeshOfAFileReadOnceAndEveryFailureNamesFileAndField) {
  std::string error;
  ASSERT_TRUE(TinyModel().Write(folder / "models" / "Tiny.glb", error)) << error;
  // The counter runs on across loads, so only the difference from here says how often the file was
  // read.
  std::size_t before = AssetCache::FilesRead();
  MeshFilter* a = Load("models/Tiny.glb#Strip");
  MeshFilter* b = Load("models/Tiny.glb#Body");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->GetSharedMesh());
  EXPECT_EQ(a->GetSharedMesh()->VertexCount(), 6);
  EXPECT_EQ(a->GetSharedMesh(), b->GetSharedMesh()) << "a node's name gives its mesh";
  EXPECT_EQ(AssetCache::FilesRead() - before, 1u) << "the file is read once for all its meshes";
  EXPECT_EQ(SceneFile::SaveFields(*a)["_mesh"], "models/Tiny.glb#Strip");
  EXPECT_EQ(Load("primitives/Cube")->GetSharedMesh(), PrimitiveMeshes::Shared(EPrimitiveType::Cube));
  // Files written before meshes were paths: a primitive's name beside an empty mesh id.
  json older = {{"objects",
                 {{{"name", "Old"},
                   {"components", {{{"type", "MeshFilter"}, {"fields", {{"_primitive", "Cone"}, {"_mesh", ""}}}}}}}}}};
  ASSERT_TRUE(SceneFile::Load(*SceneManager::GetActiveScene(), older));
  EXPECT_EQ(SceneManager::GetActiveScene()->GetRootObjects().back()->GetComponent<MeshFilter>()->GetSharedMesh(),
            PrimitiveMeshes::Shared(EPrimitiveType::Cone));

  std::vector<unsigned char> glb = TinyGlb();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything loads it.
  std::ofstream(folder / "models" / "Cut.glb", std::ios::binary)
      .write(reinterpret_cast<const char*>(glb.data()), static_cast<std::streamsize>(glb.size() / 2));
  struct Case {
    const char* mesh;
    const char* file;
    const char* detail;
  };
  // One case for each step that can fail: finding the file, reading it, finding the mesh in it,
  // and a path that names no mesh at all.
  const Case cases[] = {
      {"models/Gone.glb#Strip", "Gone.glb", "missing"},
      {"models/Cut.glb#Strip", "Cut.glb", "truncated"},
      {"models/Tiny.glb#Hat", "Tiny.glb", "\"Hat\""},
      {"models/Tiny.glb", "Tiny.glb", "#<mesh>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh);
    // A new capture for each case, so the count of one error is this load's alone.
    LogCapture log;
    MeshFilter* f = Load(c.mesh);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->GetSharedMesh());
    EXPECT_EQ(log.Count(ELogLevel::Error), 1) << "one error";
    EXPECT_TRUE(log.Contains(ELogLevel::Error, c.file));
    EXPECT_TRUE(log.Contains(ELogLevel::Error, c.detail));
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "MeshFilter on \"Part\", field \"_mesh\""));
    // Saving a scene whose model is missing or damaged must not lose the reference, or the object
    // would stay without a mesh after the file is restored.
    EXPECT_EQ(SceneFile::SaveFields(*f)["_mesh"], c.mesh) << "the path is kept";
  }
}

}  // namespace
