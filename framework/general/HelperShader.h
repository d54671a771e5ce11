#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
class Shader;
}  // namespace engine

namespace framework {

// The passes our renderer draws a shader in: the lit or unlit colour pass every shader has, and the
// shadow-caster pass of the opaque shaders (those whose render queue is opaque).
enum class EPassType { Normal = 0, ShadowCaster = 1 };

// One program a material needs: its shader, a pass and the keywords enabled for it.
struct ShaderVariant {
  const engine::Shader* shader = nullptr;
  EPassType passType = EPassType::Normal;
  std::vector<std::string> keywords;

  // The variant, when the shader has that pass and knows every keyword; none otherwise.
  static std::unique_ptr<ShaderVariant> TryCreate(const engine::Shader* shader, EPassType passType,
                                                  std::vector<std::string> keywords);
};

// The list of shader variants that materials use, for warming programs up ahead of play.
class HelperShader {
 public:
  static constexpr EPassType PASS_TYPES[] = {EPassType::Normal, EPassType::ShadowCaster};

  // Every variant of every material, merged with AddVariant, sorted by shader name.
  static std::vector<ShaderVariant> GetVariants(const std::vector<std::shared_ptr<engine::Material>>& materials);
  // The variants of one material: one per pass its shader has, with the material's keywords.
  static std::vector<ShaderVariant> GetVariants(const engine::Material& material);
  // Appends `variant`, or, when an entry of the same shader and pass is there, adds the new
  // keywords to that entry's (each once, the held ones first). Returns the list.
  static std::vector<ShaderVariant>& AddVariant(std::vector<ShaderVariant>& variants, ShaderVariant variant);

 private:
  static void Sort(std::vector<ShaderVariant>& variants);
};

}  // namespace framework
