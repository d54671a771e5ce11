/*
 * Tests how a material keeps its values, tags, keywords and queue, and what State() then hands to
 * the renderer, without starting a graphics device. A material begins with its shader's defaults;
 * setters and StandardShaderMode::Apply change it, and the tests read the result through the
 * getters and through State(). Version() serves as the sign that something changed. Built-in
 * shaders are looked up by name, and an unknown name gives null.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/StandardShaderMode.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

TEST(StandardShaderMode, EachModeSetsTheTableValues) {
  struct Row {
    int mode;
    const char* renderType;
    int srcBlend, dstBlend, zWrite;
    bool alphaTest, alphaBlend, premultiply;
    // A raw queue of -1 means the material sets none of its own, so GetRenderQueue falls back to
    // the shader's 2000. Cutout stores 2450, and both getters return it.
    int rawQueue, queue;
  };
  const Row rows[] = {
      {0, "Opaque", 1, 0, 1, false, false, false, -1, 2000},
      {1, "Cutout", 1, 0, 1, true, false, false, 2450, 2450},
      {2, "Fade", 5, 10, 0, false, true, false, 3000, 3000},
      {3, "Transparent", 1, 10, 0, false, false, true, 3000, 3000},
  };
  // One material per shader runs through all 16 pairs, a mode to itself included, so state also
  // carries over from pair to pair.
  for (const char* shader : {"Standard", "Standard (Specular setup)"}) {
    auto m = Material::Create(shader);
    // From every mode to every mode: nothing of the previous one is left.
    for (const Row& from : rows)
      for (const Row& r : rows) {
        StandardShaderMode::Apply(*m, from.mode);
        StandardShaderMode::Apply(*m, r.mode);
        SCOPED_TRACE(::testing::Message() << shader << ": " << from.mode << " -> " << r.mode);
        EXPECT_EQ(m->GetTag("RenderType", false), r.renderType);
        EXPECT_EQ(m->GetFloat("_Mode"), static_cast<float>(r.mode));
        EXPECT_EQ(m->GetInt("_SrcBlend"), r.srcBlend);
        EXPECT_EQ(m->GetInt("_DstBlend"), r.dstBlend);
        EXPECT_EQ(m->GetInt("_ZWrite"), r.zWrite);
        EXPECT_EQ(m->IsKeywordEnabled("_ALPHATEST_ON"), r.alphaTest);
        EXPECT_EQ(m->IsKeywordEnabled("_ALPHABLEND_ON"), r.alphaBlend);
        EXPECT_EQ(m->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"), r.premultiply);
        EXPECT_EQ(m->GetRawRenderQueue(), r.rawQueue);
        EXPECT_EQ(m->GetRenderQueue(), r.queue);
        // What the renderer then does with them.
        const MaterialState& s = m->State();
        // The enum values must keep the numbers stored in the properties: Fade stores 5 and 10,
        // and the same numbers are expected after the cast.
        EXPECT_EQ(static_cast<int>(s.forward.srcBlend), r.srcBlend);
        EXPECT_EQ(static_cast<int>(s.forward.dstBlend), r.dstBlend);
        EXPECT_EQ(s.forward.zWrite, r.zWrite == 1);
        // KeywordBit gives a position, not a mask, hence the shift.
        EXPECT_EQ((s.keywords & (1u << m->GetShader()->KeywordBit("_ALPHABLEND_ON"))) != 0, r.alphaBlend);
      }
  }
}

TEST(StandardShaderMode, OtherModesChangeNothing) {
  auto m = Material::Create("Standard");
  StandardShaderMode::Apply(*m, 2);
  // Taken after a valid mode, so an equal version afterwards shows that the three unknown modes
  // changed nothing.
  std::uint64_t version = m->Version();
  for (int mode : {-1, 4, 100}) StandardShaderMode::Apply(*m, mode);
  EXPECT_EQ(m->Version(), version);
  EXPECT_EQ(m->GetTag("RenderType", false), "Fade");
}

TEST(Material, StartsWithTheShadersDefaultsAndCopiesAreIndependent) {
  auto m = Material::Create("Standard");
  EXPECT_EQ(m->GetColor(), Color::White());
  EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.5f);
  EXPECT_EQ(m->GetTag("RenderType", true), "Opaque");  // the shader's tag as fallback
  // With false the shader's own tag is not consulted, so the given default comes back.
  EXPECT_EQ(m->GetTag("RenderType", false, "none"), "none");
  EXPECT_FALSE(m->HasProperty("_SpecColor"));

  m->SetColor(Color::Red());
  m->SetTextureOffset("_MainTex", {0.25f, 0.5f});
  auto texture = Texture2D::Create(2, 2);
  m->SetMainTexture(texture);
  auto copy = Material::Copy(*m);
  copy->SetColor(Color::Blue());
  EXPECT_EQ(m->GetColor(), Color::Red());
  EXPECT_EQ(copy->GetTextureOffset("_MainTex"), Vector2(0.25f, 0.5f));
  EXPECT_EQ(copy->GetTextureScale("_MainTex"), Vector2(1, 1));
  EXPECT_EQ(copy->GetMainTexture(), texture);
  EXPECT_NE(copy->InstanceId(), m->InstanceId());

  // A shader switch keeps shared values and adds the new shader's.
  m->SetShader(Shader::Find("Standard (Specular setup)"));
  EXPECT_EQ(m->GetColor(), Color::Red());
  EXPECT_TRUE(m->HasProperty("_SpecColor"));
  EXPECT_EQ(m->State().shader, Shader::Find("Standard (Specular setup)"));

  // Property ids are stable and named.
  EXPECT_EQ(Shader::PropertyToID("_Color"), Shader::PropertyToID("_Color"));
  EXPECT_EQ(Shader::PropertyName(Shader::PropertyToID("_BaseMap")), "_BaseMap");
}

TEST(Material, TheBuiltInShadersExistWithTheirQueues) {
  struct Named {
    const char* name;
    int queue;
  };
  for (Named n : {Named{"Standard", 2000}, Named{"Standard (Specular setup)", 2000}, Named{"Transparent/Diffuse", 3000},
                  Named{"Unlit/Color", 2000}, Named{"Unlit/Texture", 2000}, Named{"Sprites/Default", 3000}}) {
    const Shader* s = Shader::Find(n.name);
    // Stops the test on null, because the next lines dereference the shader.
    ASSERT_NE(s, nullptr) << n.name;
    EXPECT_EQ(s->RenderQueue(), n.queue) << n.name;
    // Depth writing goes with the queue here: the shaders at 2000 write depth, those at 3000 do
    // not.
    EXPECT_EQ(Material::Create(s)->State().forward.zWrite, n.queue < 3000) << n.name;
  }
  EXPECT_EQ(Shader::Find("Legacy/Nothing"), nullptr);
}

}  // namespace
