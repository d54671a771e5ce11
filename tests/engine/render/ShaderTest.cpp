// Shaders read from descriptions, materials set by name, vertex layouts, and what is drawn when one
// of them is in error.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RenderFixture.h"
#include "engine/core/Assets.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialField.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

using namespace engine;
using testing_render::GpuTest;
using testing_render::Near;

namespace {

// What the GPU tests expect in the middle of the view when the error shader is drawn instead of
// the material's own.
const Color32 MAGENTA{255, 0, 255, 255};

// A folder of shader fixtures, removed with the object.
struct ShaderFolder {
  // The constructor deletes whatever already lies under the given name, so two folders alive at
  // the same time need different names.
  std::filesystem::path path;
  explicit ShaderFolder(const char* name) : path(std::filesystem::temp_directory_path() / name) {
    // Clears what an interrupted run may have left, since a stale file could make a description
    // load that should fail.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ShaderFolder() { std::filesystem::remove_all(path); }
  // The stream is a temporary: it is flushed and closed at the end of the statement, so a Load on
  // the next line reads the whole text.
  void Write(const char* file, std::string_view text) const { std::ofstream(path / file) << text; }
  const Shader* Load(const char* file) const { return Shader::Load(path / file); }
};

// Positions only, plus whatever a test adds: a square of 2 x 2 at the origin, facing -z.
std::shared_ptr<Mesh> Square() {
  // Gives no normals, colours or uvs, so a test knows exactly which attributes the mesh has. The
  // two triangles share the diagonal from vertex 0 to vertex 2, and both wind the same way.
  auto mesh = Mesh::Create("Square");
  mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

// Shared by the fixtures below. It passes on both uv sets and the tangent, and a fragment shader
// declares just the inputs it needs. The locations have to agree with the engine's vertex
// attributes, and the two hn_ uniforms are filled by the engine, not by the material.
constexpr const char* PASS_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 aTangent;
layout(location = 5) in vec2 aUV1;
uniform mat4 hn_Model;
uniform mat4 hn_ViewProjection;
out vec2 vUV;
out vec2 vUV1;
out vec4 vTangent;
void main() {
  vUV = aUV;
  vUV1 = aUV1;
  vTangent = aTangent;
  gl_Position = hn_ViewProjection * (hn_Model * vec4(aPosition, 1.0));
}
)";

TEST(ShaderDescription, TheLooksOfTheGameAreDescribedWithTheirPassesState) {
  const Shader* standard = Shader::Find("Standard");
  const Shader* caster = Shader::Find("Hidden/ShadowCaster");
  // Checked first because the lines below dereference standard and caster. The other two shaders
  // need only exist.
  ASSERT_TRUE(standard && caster && Shader::Find("Hidden/Sky") && Shader::Find("UI/Default"));
  // The shadow caster pass is the caster shader's, so every lit shader shares one program.
  ASSERT_EQ(standard->PassCount(), 2);
  // Comparing the programs shows that the pass was taken over from the other shader and not built
  // a second time.
  EXPECT_EQ(standard->FindPass(EShaderPass::ShadowCaster)->program,
            caster->FindPass(EShaderPass::ShadowCaster)->program);
  EXPECT_EQ(Shader::Find("Sprites/Default")->FindPass(EShaderPass::ShadowCaster), nullptr);
  // Render state read from properties, texture scale and offset declared with the texture.
  const ShaderPass& forward = *standard->FindPass(EShaderPass::Forward);
  // A blend factor or cull mode can name a property instead of a fixed value. The pass then holds
  // that property's id, which is how a change to _SrcBlend on a material can reach the render
  // state.
  EXPECT_EQ(forward.srcBlend.property, Shader::PropertyToID("_SrcBlend"));
  EXPECT_EQ(forward.cull.property, Shader::PropertyToID("_Cull"));
  // The _ST property packs scale into xy and offset into zw, so its default (1, 1, 0, 0) leaves
  // uvs as they are.
  int st = standard->PropertyIndex(Shader::PropertyToID("_MainTex_ST"));
  ASSERT_GE(st, 0);
  EXPECT_EQ(standard->Properties()[static_cast<std::size_t>(st)].value, Vector4(1, 1, 0, 0));
  // A keyword's bit is an index: 2 here stands for the mask 1u << 2, which is 4.
  EXPECT_EQ(standard->KeywordBit("_ALPHAPREMULTIPLY_ON"), 2);
  EXPECT_NE(standard->Attributes() & AttributeBit(EVertexAttribute::Normal), 0u);
  EXPECT_EQ(Shader::Error()->GetName(), "Hidden/Error");
}

TEST(ShaderDescription, BrokenDescriptionsAreRefusedWithTheReason) {
  ShaderFolder folder("hn_shader_descriptions");
  // Both sources exist on disk, so a case that uses them cannot fail for a missing file and has to
  // fail for the reason it lists.
  folder.Write("P.vert", PASS_VERTEX);
  folder.Write("P.frag", "void main() {}");
  // A valid passes entry, without the outer braces, to be pasted into the cases whose fault lies
  // elsewhere.
  const std::string pass = R"("passes": [{"name": "Forward", "vertex": "P.vert", "fragment": "P.frag"}])";
  struct Case {
    std::string text;
    const char* reason;
  };
  // Each text holds one fault, paired with a piece of the message it must give. The value 1e300 is
  // well-formed JSON but exceeds the range of both int and float (about 3.4e38), so it is refused
  // as a queue and as a Float default.
  const Case cases[] = {
      {"{\"name\": ", "not JSON"},
      {"{" + pass + "}", "no \"name\""},
      {R"({"name": "T", "passes": []})", "no pass"},
      {R"({"name": "T", "properties": [{"name": "_A", "type": "Matrix"}], )" + pass + "}", "unknown type \"Matrix\""},
      {R"({"name": "T", "properties": [{"name": "_A", "type": "Color", "default": 1}], )" + pass + "}",
       "not a list of 3 or 4 numbers"},
      {R"({"name": "T", "properties": [{"name": "_A", "type": "Float"}, {"name": "_A", "type": "Float"}], )" + pass +
           "}",
       "declared twice"},
      {R"({"name": "T", "properties": [{"name": "hn_Model", "type": "Float"}], )" + pass + "}", "the engine's"},
      {R"({"name": "T", "attributes": ["position", "binormal"], )" + pass + "}", "\"binormal\" is none of"},
      {R"({"name": "T", "keywords": ["ON", "ON"], )" + pass + "}", "keyword \"ON\""},
      {R"({"name": "T", "passes": [{"name": "Forward", "vertex": "P.vert", "fragment": "Gone.frag"}]})", "Gone.frag"},
      {R"({"name": "T", "passes": [{"name": "Forward", "vertex": "P.vert", "fragment": "P.frag",
                                     "blend": ["_SrcBlend", "Zero"]}]})",
       "no number property"},
      {R"({"name": "T", "passes": [{"name": "Forward", "vertex": "P.vert", "fragment": "P.frag", "cull": "Sides"}]})",
       "does not know"},
      {R"({"name": "T", "passes": [{"name": "Outline", "vertex": "P.vert", "fragment": "P.frag"}]})",
       "neither Forward nor ShadowCaster"},
      {R"({"name": "T", "passes": [{"name": "ShadowCaster", "use": "Hidden/Nothing"}]})", "\"Hidden/Nothing\""},
      {R"({"name": "T", "queue": "late", )" + pass + "}", "not a whole number"},
      {R"({"name": "T", "queue": 1e300, )" + pass + "}", "not a whole number"},
      {R"({"name": "T", "properties": [{"name": "_A", "type": "Float", "default": 1e300}], )" + pass + "}",
       "not a number"},
      {R"({"name": "T", "tags": {"Queue": 3}, )" + pass + "}", "wrong type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    // Parse reports through the error string and a null result; the folder is passed so that the
    // source names in the passes can be resolved.
    EXPECT_EQ(Shader::Parse(c.text, folder.path, error), nullptr);
    // Looks for a part of the message, so the wording around it may change, but the listed words
    // may not.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A file that does not read is logged naming it and added nowhere; a good one is found by name.
  folder.Write("Bad.json", cases[3].text);
  folder.Write("Good.json", R"({"name": "Test/Good", "properties": [{"name": "_Amount", "type": "Float",
                                 "default": 0.25}], )" +
                                pass + "}");
  LogCapture log;
  EXPECT_EQ(folder.Load("Bad.json"), nullptr);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "Bad.json"));
  const Shader* good = folder.Load("Good.json");
  // The checks below use the shader, so a failed load ends the test here.
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(Shader::Find("Test/Good"), good);
  EXPECT_FLOAT_EQ(Material::Create(good)->GetFloat("_Amount"), 0.25f);
  // The first load already registered Test/Good, and a second load of the same file returns null
  // instead of replacing it. For this reason the shaders loaded from fixtures in these tests have
  // different names.
  EXPECT_EQ(folder.Load("Good.json"), nullptr) << "a name is taken once";
}

TEST(MaterialChecks, AValueTheShaderHasNoPropertyForIsRefusedAndLoggedOncePerName) {
  auto m = Material::Create("Unlit/Color");
  m->SetName("Crate");
  std::uint64_t version = m->Version();
  // Captures from here on, so the count below covers the five setters and nothing from the set-up.
  LogCapture log;
  m->SetTexture("_BumpMap", Texture2D::Create(1, 1));
  m->SetTexture("_BumpMap", Texture2D::Create(1, 1));
  m->SetFloat("_Glossiness", 0.9f);
  m->SetTexture("_Color", Texture2D::Create(1, 1));  // a colour is no texture
  m->SetVector("_Color", {0, 1, 0, 1});              // but is four numbers
  const auto errors = log.Lines(ELogLevel::Error);
  // Five calls give three errors: the two for _BumpMap count once, _Glossiness once, and the
  // texture set on _Color once. SetVector on _Color is accepted and logs nothing.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("\"Crate\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("\"_BumpMap\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("\"Unlit/Color\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("\"_Glossiness\""), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("not a texture"), std::string::npos) << errors[2];
  EXPECT_FALSE(m->HasProperty("_BumpMap"));
  EXPECT_EQ(m->GetTexture("_BumpMap"), nullptr);
  // The refused texture left _Color usable, and the vector (0, 1, 0, 1) set afterwards reads back
  // as green.
  EXPECT_EQ(m->GetColor(), Color::Green());
  // The version moves because SetVector was accepted, even though the other calls were refused.
  EXPECT_NE(m->Version(), version);
  // State holds one value per property of the shader, so a refused name must not add an entry.
  EXPECT_EQ(m->State().values.size(), m->GetShader()->Properties().size());
}

TEST(MaterialChecks, AKeywordTheShaderDoesNotDeclareDrawsTheErrorShaderWhileItIsOn) {
  auto m = Material::Create("Unlit/Color");
  LogCapture log;
  // On, off and on again: the second enabling must not log again, but it must bring the error
  // back.
  m->EnableKeyword("_ALPHATEST_ON");
  m->DisableKeyword("_ALPHATEST_ON");
  m->EnableKeyword("_ALPHATEST_ON");
  EXPECT_EQ(log.Count(ELogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "\"_ALPHATEST_ON\""));
  EXPECT_TRUE(m->HasKeywordError());
  // State() swaps in the error shader, while the material keeps its own: the switches below still
  // start from Unlit/Color.
  EXPECT_EQ(m->State().shader, Shader::Error());
  EXPECT_FALSE(m->State().castsShadows);
  // Unlit/Texture declares it: a switch keeps it, now valid; back to Unlit/Color it is turned off.
  m->SetShader(Shader::Find("Unlit/Texture"));
  EXPECT_EQ(m->State().shader, Shader::Find("Unlit/Texture"));
  // The mask is worked out anew for the new shader, where _ALPHATEST_ON has bit 0, so 1u << 0
  // gives 1.
  EXPECT_EQ(m->State().keywords, 1u);
  m->SetShader(Shader::Find("Unlit/Color"));
  // Compare with the start of the test: enabling an undeclared keyword leaves it on and in error,
  // whereas a shader switch drops it, so the material draws normally again.
  EXPECT_FALSE(m->IsKeywordEnabled("_ALPHATEST_ON"));
  EXPECT_EQ(m->State().shader, Shader::Find("Unlit/Color"));
}

TEST(MaterialChecks, MaterialFilesGiveValuesAndKeywordsByNameThroughTheSameChecks) {
  const auto folder = std::filesystem::temp_directory_path() / "hn_material_values";
  // Starts from an empty folder, so files of an earlier run cannot be picked up.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "materials");
  std::ofstream(folder / "materials" / "Leaves.json") << R"({"_shader": "Unlit/Texture",
      "_keywords": ["_ALPHATEST_ON"],
      "_values": [{"_name": "_Cutoff", "_float": 0.3},
                  {"_name": "_MainTex_ST", "_type": "Vector", "_vector": [2, 2, 0.5, 0]}]})";
  std::ofstream(folder / "materials" / "Odd.json") << R"({"_shader": "Unlit/Color", "_keywords": ["_GLOW_ON"],
      "_values": [{"_name": "_Shininess", "_float": 3}]})";
  // The root is set before anything loads because the paths below are relative to it. The cache is
  // cleared so that no asset loaded under another root is returned.
  Assets::SetRoot(folder);
  AssetCache::Clear();
  {
    // The inner scope ends the world and releases the materials before the cache is cleared and
    // the folder removed.
    World world;
    auto resolve = [](const char* path) {
      MaterialField f;
      // This call has to come before Load, which needs the loader it registers.
      AssetRef<MaterialFile>& file = f.FileForm();  // registers the loader
      file = AssetRef<MaterialFile>::Load(path);
      return f.Resolve();
    };
    auto leaves = resolve("materials/Leaves.json");
    ASSERT_NE(leaves, nullptr);
    EXPECT_TRUE(leaves->IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_FLOAT_EQ(leaves->GetFloat("_Cutoff"), 0.3f);
    // The file sets _MainTex_ST to [2, 2, 0.5, 0]; the first two numbers come back as the scale
    // and the last two as the offset.
    EXPECT_EQ(leaves->GetTextureScale("_MainTex"), Vector2(2, 2));
    EXPECT_EQ(leaves->GetTextureOffset("_MainTex"), Vector2(0.5f, 0));
    // Written inline, the values and keywords come back.
    MaterialField written = MaterialField::From(Material::Copy(*leaves));
    EXPECT_EQ(written._keywords, std::vector<std::string>{"_ALPHATEST_ON"});
    // Size is asserted before indexing. The order is not that of the file: _Cutoff comes first
    // there, but _MainTex_ST is written first here.
    ASSERT_EQ(written._values.size(), 2u);
    EXPECT_EQ(written._values[0]._name, "_MainTex_ST");

    LogCapture log;
    auto odd = resolve("materials/Odd.json");
    ASSERT_NE(odd, nullptr);
    const auto errors = log.Lines(ELogLevel::Error);
    // Keywords are applied before values, so the _GLOW_ON error comes first and the _Shininess
    // error second. The material's name in the message is the file name without its extension.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("material \"Odd\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"_GLOW_ON\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"_Shininess\""), std::string::npos) << errors[1];
    // The undeclared keyword causes this. An unknown value alone is only refused, as the test with
    // "Crate" shows.
    EXPECT_EQ(odd->State().shader, Shader::Error());
  }
  // Cache and root are shared by the whole process, so both are reset for the tests that follow.
  AssetCache::Clear();
  Assets::SetRoot({});
  std::filesystem::remove_all(folder);
}

TEST(MeshLayout, AMeshDeclaresTheAttributesItHasAndItsBufferHoldsOnlyThose) {
  auto mesh = Square();
  struct Case {
    const char* what;
    std::function<void(Mesh&)> add;
    VertexAttributes layout;
    int stride;
  };
  using A = EVertexAttribute;
  // The cases build on one another, as all of them add to the same mesh. Strides in bytes: a
  // position is 12; a normal (12), a colour (4) and a uv (8) make 36; a tangent (16) and a second
  // uv (8) make 60; the bone weights add 24, which gives 84. In the second case three colours for
  // four vertices do not count as an attribute.
  const Case cases[] = {
      {"positions", [](Mesh&) {}, AttributeBit(A::Position), 12},
      {"a colour short of one per vertex",
       [](Mesh& m) {
         m.SetColors32({{}, {}, {}});
       },
       AttributeBit(A::Position), 12},
      {"normals, colours, uv",
       [](Mesh& m) {
         m.SetNormals(std::vector<Vector3>(4, {0, 0, -1}));
         m.SetColors32(std::vector<Color32>(4));
         m.SetUV(std::vector<Vector2>(4));
       },
       AttributeBit(A::Position) | AttributeBit(A::Normal) | AttributeBit(A::Color) | AttributeBit(A::UV0), 36},
      {"everything",
       [](Mesh& m) {
         m.SetTangents(std::vector<Vector4>(4, {1, 0, 0, 1}));
         m.SetUV2(std::vector<Vector2>(4));
         m.SetBoneWeights(std::vector<BoneWeight>(4));
       },
       0xFFu, 84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.add(*mesh);
    EXPECT_EQ(mesh->Layout(), c.layout);
    VertexBufferLayout buffer = mesh->BufferLayout();
    EXPECT_EQ(buffer.stride, c.stride);
    EXPECT_EQ(buffer.Mask(), c.layout);
  }
  // The first argument is what the mesh has, the second what the shader reads. Attributes with a
  // constant to stand in are not reported as missing.
  EXPECT_EQ(MissingAttributes(AttributeBit(A::Position), Shader::Find("Standard")->Attributes()), 0u)
      << "normal, colour and uv have constants";
  // UV1 is absent too, but just the tangent is reported: the second uv set has a constant and the
  // tangent has none.
  EXPECT_EQ(MissingAttributes(AttributeBit(A::Position), AttributeBit(A::Tangent) | AttributeBit(A::UV1)),
            AttributeBit(A::Tangent));
}

TEST(MeshLayout, AMeshFilterGivesItsObjectAMeshOfItsOwnToChange) {
  World world;
  auto shared = Square();
  auto* a = SceneObject::Create("A")->AddComponent<MeshFilter>();
  auto* b = SceneObject::Create("B")->AddComponent<MeshFilter>();
  a->SetSharedMesh(shared);
  b->SetSharedMesh(shared);
  // Asking for the mesh, unlike asking for the shared mesh, makes a copy and puts it in the
  // filter, so this call changes what a draws.
  std::shared_ptr<Mesh> own = a->GetMesh();
  ASSERT_NE(own, shared);
  EXPECT_EQ(own->GetName(), "Square (Instance)");
  EXPECT_EQ(a->GetMesh(), own) << "the copy is made once";
  EXPECT_EQ(a->GetSharedMesh(), own);
  own->SetVertices({{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}});
  // Four colours for four vertices, so the copy gains a colour attribute that the shared mesh does
  // not have.
  own->SetColors(std::vector<Color>(4, Color::Red()));
  EXPECT_EQ(shared->GetVertices()[2], Vector3(1, 1, 0));
  // The bounds follow from SetVertices alone; no separate call to recalculate them is made.
  EXPECT_EQ(own->GetBounds().Max(), Vector3(4, 4, 0));
  EXPECT_EQ(b->GetSharedMesh(), shared);
  // The copy took the triangles along, and replacing the vertices with the same number of new ones
  // leaves them in place.
  EXPECT_EQ(own->GetTriangles(), shared->GetTriangles());
  // Setting a shared mesh gives up the earlier copy, so the next GetMesh has to copy again and
  // must not hand out the shared one.
  a->SetSharedMesh(shared);
  EXPECT_NE(a->GetMesh(), shared) << "a newly set mesh is copied again";
}

// The null device reads the same descriptions: what casts a shadow and what is drawn at all is the
// same headless.
TEST(ShaderHeadless, TheNullDeviceDrawsAndCastsWhatTheDescriptionsSay) {
  World world;
  RegisterRenderTypes();
  GraphicsSettings settings;
  settings.mode = EGraphicsMode::Null;
  ASSERT_TRUE(Graphics::Start(settings));
  Scene& scene = SceneManager::CreateScene("Headless");
  SceneObject* eye = SceneObject::Create("Camera", scene);
  eye->GetTransform().SetPosition({0, 0, -5});
  eye->AddComponent<Camera>();
  SceneObject* sun = SceneObject::Create("Sun", scene);
  sun->GetTransform().SetRotation(Quaternion::Euler(50, 0, 0));
  // Shadows must be switched on at the light, otherwise the caster count below would be 0 whatever
  // the shaders say.
  sun->AddComponent<Light>()->SetShadows(ELightShadows::Hard);
  auto shape = [&](std::shared_ptr<Material> m, float x) {
    SceneObject* o = SceneObject::Create("Shape", scene);
    o->GetTransform().SetPosition({x, 0, 0});
    o->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMeshes::Shared(EPrimitiveType::Cube));
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(m));
  };
  auto sprite = Material::Create("Sprites/Default");
  // The opaque queue rules out transparency as the reason for a missing shadow, which leaves the
  // shader's passes to decide it.
  sprite->SetRenderQueue(GEOMETRY_QUEUE);  // opaque, but its shader has no shadow caster pass
  auto broken = Material::Create("Standard");
  // In place before the keyword is enabled, because that call logs an error this test expects.
  LogCapture log;
  broken->EnableKeyword("_NO_SUCH_KEYWORD");
  shape(Material::Create("Standard"), -1.5f);
  shape(sprite, 0.0f);
  shape(broken, 1.5f);
  Graphics::RenderFrame();
  const RenderStats& stats = Graphics::LastFrameStats();
  // The sprite shader has no caster pass, and the material with the undeclared keyword does not
  // cast while it is in error.
  EXPECT_EQ(stats.shadowCasterDraws, 1) << "only the Standard cube casts";
  // A material in error is still drawn, so it counts among the three cubes and the sum is 5.
  EXPECT_EQ(stats.drawCalls, 1 + 3 + 1) << "the caster, three cubes (one with the error shader) and the sky";
}

// Offscreen: a 2 x 2 square fills the middle of the view.
class ShaderGpuTest : public GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    // A skip in the base SetUp leaves just that function, so without this check the code here
    // would go on to make a camera after it.
    if (IsSkipped()) return;
    MakeCamera();
  }
  // Gives back the renderer so that a caller can reach the object and destroy it. Mesh and
  // material are set as shared, so later changes to them show in the next frame.
  MeshRenderer* Draw(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    auto* o = SceneObject::Create("Square");
    o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
  }
};

TEST_F(ShaderGpuTest, ValuesReachTheUniformsOfTheirNamesWithTextureScaleOffsetAndTheSecondUvSet) {
  ShaderFolder folder("hn_shader_values");
  folder.Write("P.vert", PASS_VERTEX);
  folder.Write("P.frag", R"(
precision highp float;
in vec2 vUV;
in vec2 vUV1;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform sampler2D _DetailTex;
uniform vec4 _Tint;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, vUV * _MainTex_ST.xy + _MainTex_ST.zw) * texture(_DetailTex, vUV) * _Tint;
  fragColor = vec4(c.rgb * vec3(1.0, vUV1), 1.0);
}
)");
  // _MainTex_ST is not listed: it is declared along with the texture _MainTex, and the fragment
  // shader reads it under that name.
  folder.Write("Layered.json", R"({"name": "Test/Layered", "attributes": ["position", "uv0", "uv1"],
      "properties": [{"name": "_MainTex", "type": "Texture"}, {"name": "_DetailTex", "type": "Texture"},
                     {"name": "_Tint", "type": "Color", "default": [1, 1, 1, 1]}],
      "passes": [{"name": "Forward", "vertex": "P.vert", "fragment": "P.frag", "cull": "Off"}]})");
  const Shader* shader = folder.Load("Layered.json");
  ASSERT_NE(shader, nullptr);
  auto stripes = Texture2D::Create(2, 1);
  // Point filtering keeps the two stripes apart; blending between them would give mixed colours.
  stripes->SetFilterMode(EFilterMode::Point);
  stripes->SetPixel(0, 0, Color::Red());
  stripes->SetPixel(1, 0, Color::Blue());
  stripes->Apply(false);
  auto detail = Texture2D::Create(1, 1);
  detail->SetPixel(0, 0, Color(1, 1, 0.5f, 1));
  detail->Apply(false);

  auto mesh = Square();
  mesh->SetUV(std::vector<Vector2>(4, {0.5f, 0.5f}));
  auto material = Material::Create(shader);
  material->SetTexture("_MainTex", stripes);
  // A scale of 0 cancels the uv, so the whole square samples the texture at the offset. On a
  // texture two texels wide, 0.25 is the centre of the left texel and 0.75 that of the right.
  material->SetTextureScale("_MainTex", {0, 0});
  Draw(mesh, material);
  struct Case {
    float offset;
    Color tint;
    Vector2 uv1;
    bool withDetail;
    Color32 center;
  };
  // The shader multiplies stripe, detail and tint, then scales green by uv1.x and blue by uv1.y.
  // Third case: blue 1 times detail 0.5 gives 0.5, or 128. Last case: blue 1 times uv1.y 0.5 gives
  // 128 as well. In the fifth case uv1.x is 0, but red has the factor 1 and stays 255.
  const Case cases[] = {
      {0.25f, Color::White(), {1, 1}, false, {255, 0, 0}},       // the left texel
      {0.75f, Color::White(), {1, 1}, false, {0, 0, 255}},       // offset to the right one
      {0.75f, Color::White(), {1, 1}, true, {0, 0, 128}},        // the second texture by its name
      {0.25f, Color(0.5f, 1, 1, 1), {1, 1}, true, {128, 0, 0}},  // the tint
      {0.25f, Color::White(), {0, 1}, false, {255, 0, 0}},       // the second uv set scales g and b
      {0.75f, Color::White(), {1, 0.5f}, false, {0, 0, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.offset << " " << c.uv1.x << "," << c.uv1.y << " " << c.withDetail);
    material->SetTextureOffset("_MainTex", {c.offset, 0.5f});
    material->SetColor("_Tint", c.tint);
    // With a null texture the full stripe colour is expected, so an unset texture has to sample as
    // white.
    material->SetTexture("_DetailTex", c.withDetail ? detail : nullptr);
    // The mesh was already drawn in the earlier cases, so the new uvs must reach its vertex buffer
    // again.
    mesh->SetUV2(std::vector<Vector2>(4, c.uv1));
    PlayerLoop::Step(0.016f);
    EXPECT_TRUE(Near(Center(), c.center));
  }
}

TEST_F(ShaderGpuTest, AMeshWithoutColoursDrawsWhiteWhereTheShaderReadsThem) {
  auto mesh = Square();  // positions only
  auto sprite = Material::Create("Sprites/Default");
  sprite->SetColor(Color(1, 0.5f, 0, 1));
  Draw(mesh, sprite);
  LogCapture log;
  PlayerLoop::Step(0.016f);
  // The tint (1, 0.5, 0) comes through unchanged, which it would not if the missing vertex colours
  // read as black.
  EXPECT_TRUE(Near(Center(), {255, 128, 0}));
  // A missing colour has a constant to stand in, so unlike a missing tangent it is no error.
  EXPECT_EQ(log.Count(ELogLevel::Error), 0);
}

TEST_F(ShaderGpuTest, WhatIsInErrorDrawsTheErrorShaderAndIsLoggedOnce) {
  ShaderFolder folder("hn_shader_errors");
  folder.Write("P.vert", PASS_VERTEX);
  folder.Write("Tangent.frag", R"(
precision highp float;
in vec4 vTangent;
out vec4 fragColor;
void main() { fragColor = vec4(vTangent.xyz, 1.0); }
)");
  folder.Write("Broken.frag", "precision highp float;\nout vec4 fragColor;\nvoid main() { fragColor = nothing; }\n");
  folder.Write("Tangent.json", R"({"name": "Test/Tangent", "attributes": ["position", "tangent"],
      "passes": [{"name": "Forward", "vertex": "P.vert", "fragment": "Tangent.frag", "cull": "Off"}]})");
  folder.Write("Broken.json", R"({"name": "Test/Broken",
      "passes": [{"name": "Forward", "vertex": "P.vert", "fragment": "Broken.frag", "cull": "Off"}]})");
  // Both load, even the one whose source cannot compile: loading checks the description, and the
  // compile error shows when the shader is drawn.
  ASSERT_TRUE(folder.Load("Tangent.json") && folder.Load("Broken.json"));

  struct Case {
    const char* what;
    std::function<void(Mesh&, Material*&)> make;
    const char* logged;
  };
  // Owns the current material. The cases hand out a raw pointer to it, which is valid until the
  // next call of make replaces it.
  std::shared_ptr<Material> made;
  auto make = [&](const char* shader) {
    made = Material::Create(shader);
    return made.get();
  };
  const Case cases[] = {
      {"a mesh without the tangents the shader reads", [&](Mesh&, Material*& m) { m = make("Test/Tangent"); },
       "lacks what shader \"Test/Tangent\" reads (tangent)"},
      {"a source that does not compile", [&](Mesh&, Material*& m) { m = make("Test/Broken"); }, "does not compile"},
      {"a keyword the shader does not declare",
       [&](Mesh&, Material*& m) {
         m = make("Unlit/Color");
         m->EnableKeyword("_NO_SUCH_KEYWORD");
       },
       "\"_NO_SUCH_KEYWORD\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto mesh = Square();
    Material* material = nullptr;
    // Opened before the material is made, because an undeclared keyword is logged when it is
    // enabled, while the other two errors are logged during drawing.
    LogCapture log;
    c.make(*mesh, material);
    MeshRenderer* r = Draw(mesh, made);
    // Three frames must draw magenta but log once, so an error that lasts does not fill the log.
    for (int frame = 0; frame < 3; ++frame) {
      PlayerLoop::Step(0.016f);
      EXPECT_TRUE(Near(Center(), MAGENTA));
    }
    EXPECT_EQ(log.Count(ELogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(ELogLevel::Error, c.logged)) << (log.Empty() ? "" : log.Lines().front().text);
    // Removes the square at once; the next one is drawn in the same place and must not be hidden
    // by it or share the view with it.
    Lifecycle::DestroyImmediate(r->GetSceneObject());
  }

  // With its tangents the same mesh draws them.
  auto mesh = Square();
  // The tangent's xyz is written out as the colour, so (0, 1, 0) shows as green. The shader is the
  // one that failed above, so the error belonged to the mesh and did not stay with the shader.
  mesh->SetTangents(std::vector<Vector4>(4, {0, 1, 0, 1}));
  Draw(mesh, Material::Create("Test/Tangent"));
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(Center(), {0, 255, 0}));
}

}  // namespace
