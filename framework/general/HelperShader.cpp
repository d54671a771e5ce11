/*
 * Collects the shader programs that materials need, keeping one entry per shader and pass. The
 * list form of GetVariants runs the single-material form on each material and folds the results
 * together through AddVariant, so materials sharing a shader end up in one entry with the union of
 * their keywords. TryCreate filters out passes and keyword sets that do not fit the shader.
 */
#include "framework/general/HelperShader.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/RenderState.h"
#include "engine/render/Shader.h"

namespace framework {

std::unique_ptr<ShaderVariant> ShaderVariant::TryCreate(const engine::Shader* shader, EPassType passType,
                                                        std::vector<std::string> keywords) {
  if (!shader) return nullptr;
  // A queue equal to OPAQUE_QUEUE_END still counts as opaque; only a higher one loses the shadow
  // pass.
  if (passType == EPassType::ShadowCaster && shader->RenderQueue() > engine::OPAQUE_QUEUE_END) return nullptr;
  if (passType != EPassType::Normal && passType != EPassType::ShadowCaster) return nullptr;
  // One unknown keyword rejects the whole variant; it is not just dropped from the list.
  for (const std::string& k : keywords)
    if (shader->KeywordBit(k) < 0) return nullptr;
  return std::make_unique<ShaderVariant>(ShaderVariant{shader, passType, std::move(keywords)});
}

void HelperShader::Sort(std::vector<ShaderVariant>& variants) {
  // Being stable, the sort keeps a shader's Normal entry ahead of its ShadowCaster entry, the
  // order in which they were added.
  std::stable_sort(variants.begin(), variants.end(), [](const ShaderVariant& a, const ShaderVariant& b) {
    return a.shader->GetName() < b.shader->GetName();
  });
}

std::vector<ShaderVariant> HelperShader::GetVariants(const engine::Material& material) {
  std::vector<ShaderVariant> variants;
  const engine::Shader* shader = material.GetShader();
  if (!shader || shader->PassCount() == 0) return variants;
  for (EPassType pass : PASS_TYPES)
    if (auto variant = ShaderVariant::TryCreate(shader, pass, material.ShaderKeywords()))
      AddVariant(variants, std::move(*variant));
  Sort(variants);
  return variants;
}

std::vector<ShaderVariant> HelperShader::GetVariants(const std::vector<std::shared_ptr<engine::Material>>& materials) {
  std::vector<ShaderVariant> variants;
  for (const auto& material : materials) {
    if (!material) continue;
    for (ShaderVariant& v : GetVariants(*material)) AddVariant(variants, std::move(v));
  }
  Sort(variants);
  return variants;
}

std::vector<ShaderVariant>& HelperShader::AddVariant(std::vector<ShaderVariant>& variants, ShaderVariant variant) {
  // Shaders are matched by address, so two shader objects with the same name keep separate
  // entries.
  auto held = std::find_if(variants.begin(), variants.end(), [&](const ShaderVariant& v) {
    return v.shader == variant.shader && v.passType == variant.passType;
  });
  if (held == variants.end()) {
    variants.push_back(std::move(variant));
    return variants;
  }
  // Held keywords A, B merged with B, C give A, B, C.
  for (std::string& k : variant.keywords)
    if (std::find(held->keywords.begin(), held->keywords.end(), k) == held->keywords.end())
      held->keywords.push_back(std::move(k));
  return variants;
}

}  // namespace framework
