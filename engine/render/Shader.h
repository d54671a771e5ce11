#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/PathFwd.h"
#include "engine/core/Vector4.h"
#include "engine/render/RenderState.h"
#include "engine/render/VertexLayout.h"

namespace engine {

// The passes a shader may have: the camera's and the shadow map's.
enum class EShaderPass { Forward = 0, ShadowCaster = 1 };

// A render state value of a pass: fixed, or read from a material property ("_ZWrite").
struct ShaderStateValue {
  int property = -1;  // a property id, or -1 for the fixed value
  int value = 0;
};

// The GLSL ES 3.00 sources of a pass. Shared by the passes that use them (a lit shader's shadow
// caster is the "Hidden/ShadowCaster" shader's pass), so a device compiles them once.
struct ShaderProgramSource {
  std::string name;  // for errors: "Standard (Lit.vert, Lit.frag)"
  std::string vertex;
  std::string fragment;
  std::string defines;  // "#define" lines the description gives, put after the version line
  // The fragment stage reads the frame's set-up (HN_SHADOWS, HN_SOFT_SHADOWS, HN_FOG_*): a GPU
  // device builds one program per set-up in use instead of branching on uniforms per pixel.
  bool frameVariants = false;
};

struct ShaderPass {
  EShaderPass kind = EShaderPass::Forward;
  std::shared_ptr<const ShaderProgramSource> program;
  // The shader whose properties and keywords the program reads: the pass's own, or the one it is
  // borrowed from (which then gets no material values and no keywords).
  const class Shader* owner = nullptr;
  ShaderStateValue srcBlend{-1, static_cast<int>(EBlendFactor::One)};
  ShaderStateValue dstBlend{-1, static_cast<int>(EBlendFactor::Zero)};
  ShaderStateValue zWrite{-1, 1};
  ShaderStateValue cull{-1, static_cast<int>(ECullMode::Back)};
  bool zTest = true;
};

// A shader: a description file of assets/shaders (its name, properties with types and defaults,
// keywords, tags, render queue, the vertex attributes it reads, its passes and their render state)
// and the GLSL sources it names. Every description of the folder is read once per process, on the
// first Find; the device compiles a pass per keyword set on first use. Shaders live as long as the
// program; a material refers to one by pointer.
//
// Besides the files there is "Hidden/Error", made in code so that it is there whatever the folder
// holds: a flat magenta drawn where a material, a shader or a mesh is in error.
class Shader {
 public:
  struct Property {
    int id;
    EMaterialPropertyType type;
    Vector4 value;  // the default (textures: none, drawn white)
  };

  // The shader of that name, or nullptr.
  static const Shader* Find(std::string_view name);
  static const std::vector<const Shader*>& All();
  static const Shader* Error();
  // Reads a description file (and its sources beside it) and adds the shader; nullptr with the
  // reason logged when it does not read or its name is taken.
  static const Shader* Load(const std::filesystem::path& description);
  // The shader a description text gives, not added anywhere; `folder` holds its sources.
  static std::unique_ptr<Shader> Parse(std::string_view text, const std::filesystem::path& folder, std::string& error);

  // The number that stands for a property name; the same name always gives the same number.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  const std::string& GetName() const { return _name; }
  int RenderQueue() const { return _queue; }
  int PassCount() const { return static_cast<int>(_passes.size()); }
  const std::vector<ShaderPass>& Passes() const { return _passes; }
  const ShaderPass* FindPass(EShaderPass kind) const;
  // The properties a material of this shader has, with their defaults; a texture's "<name>_ST"
  // (scale xy, offset zw) follows it.
  const std::vector<Property>& Properties() const { return _properties; }
  // The index of a property in Properties(), -1 if the shader has none of that id.
  int PropertyIndex(int id) const;
  bool HasProperty(int id) const { return PropertyIndex(id) >= 0; }
  // The keywords the shader's programs know; a keyword's bit is its index here, -1 if unknown.
  const std::vector<std::string>& Keywords() const { return _keywords; }
  int KeywordBit(std::string_view keyword) const;
  // A tag of the shader ("RenderType"), empty when it has none.
  std::string_view GetTag(std::string_view tag) const;
  // The vertex attributes the shader's programs read.
  VertexAttributes Attributes() const { return _attributes; }

  Shader() = default;
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

 private:
  friend struct ShaderDescription;
  std::string _name;
  int _queue = GEOMETRY_QUEUE;
  std::vector<Property> _properties;
  std::vector<std::string> _keywords;
  std::vector<std::pair<std::string, std::string>> _tags;
  std::vector<ShaderPass> _passes;
  VertexAttributes _attributes = 0;
};

}  // namespace engine
