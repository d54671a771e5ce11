/*
 * Checks how materials become a list of shader variants, each made of a shader, a pass and
 * keywords. A single material yields one entry per pass; several materials are merged so that a
 * shader and pass occur once, with their keywords united. The last test ties the fixed property
 * ids to the names they stand for.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "framework/general/HelperShader.h"
#include "framework/general/ShaderPropertyIds.h"

using namespace engine;
using framework::EPassType;
using framework::HelperShader;
using framework::ShaderVariant;

namespace {
using Keywords = std::vector<std::string>;
}  // namespace

TEST(HelperShader, AMaterialGivesOneVariantPerPassItsShaderHasWithItsKeywords) {
  World world;
  auto opaque = Material::Create("Standard");
  opaque->EnableKeyword("_ALPHATEST_ON");
  auto variants = HelperShader::GetVariants(*opaque);
  ASSERT_EQ(variants.size(), 2u);
  EXPECT_EQ(variants[0].passType, EPassType::Normal);
  EXPECT_EQ(variants[1].passType, EPassType::ShadowCaster);
  EXPECT_EQ(variants[0].keywords, Keywords{"_ALPHATEST_ON"});

  auto sprite = Material::Create("Sprites/Default");
  ASSERT_EQ(HelperShader::GetVariants(*sprite).size(), 1u) << "a transparent shader casts no shadow";

  // A keyword the shader does not know, or a null shader, gives a null result.
  EXPECT_EQ(ShaderVariant::TryCreate(opaque->GetShader(), EPassType::Normal, {"NO_SUCH_KEYWORD"}), nullptr);
  EXPECT_EQ(ShaderVariant::TryCreate(nullptr, EPassType::Normal, {}), nullptr);
}

TEST(HelperShader, VariantsOfSeveralMaterialsMergeByShaderAndPassAndSortByShaderName) {
  World world;
  auto a = Material::Create("Unlit/Texture");
  auto b = Material::Create("Standard");
  b->EnableKeyword("_ALPHATEST_ON");
  auto c = Material::Create("Standard");
  c->EnableKeyword("_ALPHABLEND_ON");
  c->EnableKeyword("_ALPHATEST_ON");
  // The null entry is skipped. Two shaders with two passes each leave four variants, as b and c
  // share theirs.
  auto variants = HelperShader::GetVariants({a, b, nullptr, c});
  ASSERT_EQ(variants.size(), 4u);
  EXPECT_EQ(variants[0].shader->GetName(), "Standard");
  // The keyword from b comes first because b precedes c in the list; c then adds only the one not
  // yet held.
  EXPECT_EQ(variants[0].keywords, (Keywords{"_ALPHATEST_ON", "_ALPHABLEND_ON"})) << "held ones first, each once";
  EXPECT_EQ(variants[1].shader->GetName(), "Standard");
  EXPECT_EQ(variants[2].shader->GetName(), "Unlit/Texture");

  std::vector<ShaderVariant> list;
  HelperShader::AddVariant(list, {b->GetShader(), EPassType::Normal, {"_ALPHATEST_ON"}});
  // Comparing addresses shows that the call returns the very list it was given, not a copy.
  EXPECT_EQ(&HelperShader::AddVariant(list, {b->GetShader(), EPassType::Normal, {"_ALPHATEST_ON"}}), &list);
  EXPECT_EQ(list.size(), 1u) << "the same shader and pass never lengthen the list";
  HelperShader::AddVariant(list, {b->GetShader(), EPassType::ShadowCaster, {}});
  EXPECT_EQ(list.size(), 2u);
}

TEST(ShaderPropertyIds, NameThePipelinesProperties) {
  // Compared through a lookup by name, so the test relies on no particular id number.
  EXPECT_EQ(framework::ShaderPropertyIds::BASE_MAP_ID, Shader::PropertyToID("_BaseMap"));
  EXPECT_EQ(framework::ShaderPropertyIds::EMISSION_COLOR_ID, Shader::PropertyToID("_EmissionColor"));
  EXPECT_NE(framework::ShaderPropertyIds::BASE_MAP_ID, framework::ShaderPropertyIds::BASE_COLOR_ID);
}
