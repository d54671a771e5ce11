#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"
#include "engine/render/RenderState.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

// A shader and its property block: the values it draws with, one per property the shader
// declares (numbers, colours, vectors, textures with their "<name>_ST" scale and offset), keywords,
// override tags and a render queue. The device sets each value on the program by its name (the
// uniform of the same name) and compiles the program per set of enabled keywords. Renderers share
// materials (std::shared_ptr); copy one to change it for one renderer alone.
//
// A value the shader has no property for is refused (logged once per material and name); so is one
// of the wrong kind (a texture for a number; colours and vectors are both four numbers, and floats
// and ints share one store, so "_Mode" set as a float reads back as an int). A keyword the shader
// does not declare is logged once and the material draws with the error shader while it is on.
//
// The render state of the shader's passes may read values: the Standard shaders take the blend
// factors from "_SrcBlend" and "_DstBlend" (engine codes, EBlendFactor), depth writes from "_ZWrite"
// and the culled faces from "_Cull" (ECullMode). The render queue (-1: the shader's) puts the
// material among the opaque (up to 2500) or the transparent draws.
class Material : public std::enable_shared_from_this<Material> {
 public:
  // A material of `shader`; with none, the error is logged and "Standard" is used.
  explicit Material(const Shader* shader);
  // A copy with the same shader and values and a name of its own identity.
  Material(const Material& source);
  Material& operator=(const Material&) = delete;
  ~Material();

  static std::shared_ptr<Material> Create(std::string_view shaderName);
  static std::shared_ptr<Material> Create(const Shader* shader);
  static std::shared_ptr<Material> Copy(const Material& source);

  std::uint64_t InstanceId() const { return _instanceId; }
  const std::string& GetName() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  const Shader* GetShader() const { return _shader; }
  // Switches the shader; values the new shader also has are kept, the others start at its defaults,
  // and keywords it does not declare are turned off.
  void SetShader(const Shader* shader);

  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
  bool HasProperty(int id) const;

  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  float GetFloat(int id) const;
  void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
  void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }
  int GetInt(std::string_view name) const;
  int GetInt(int id) const;
  void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
  void SetColor(int id, Color value);
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  Color GetColor(int id) const;
  void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
  void SetVector(int id, Vector4 value);
  Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  Vector4 GetVector(int id) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    SetTexture(Shader::PropertyToID(name), std::move(texture));
  }
  void SetTexture(int id, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
  std::shared_ptr<Texture> GetTexture(int id) const;
  // Scale and offset of a texture property, kept in "<name>_ST".
  void SetTextureOffset(std::string_view name, Vector2 offset);
  Vector2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, Vector2 scale);
  Vector2 GetTextureScale(std::string_view name) const;

  // The main colour "_Color" and main texture "_MainTex".
  Color GetColor() const { return GetColor(COLOR_ID()); }
  void SetColor(Color value) { SetColor(COLOR_ID(), value); }
  std::shared_ptr<Texture> GetMainTexture() const { return GetTexture(MAIN_TEX_ID()); }
  void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(MAIN_TEX_ID(), std::move(texture)); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  // The enabled keywords in the order they were enabled.
  const std::vector<std::string>& ShaderKeywords() const { return _keywords; }
  // A keyword is on that the shader does not declare: the material draws with the error shader.
  bool HasKeywordError() const;

  // Override tags: a tag set here wins over the shader's own.
  void SetOverrideTag(std::string_view tag, std::string_view value);
  // The override tag, else (with `searchFallbacks`) the shader's tag, else `defaultValue`.
  std::string GetTag(std::string_view tag, bool searchFallbacks, std::string_view defaultValue = {}) const;

  // -1 means the shader's queue.
  int GetRawRenderQueue() const { return _renderQueue; }
  int GetRenderQueue() const { return _renderQueue >= 0 ? _renderQueue : _shader->RenderQueue(); }
  void SetRenderQueue(int queue) {
    _renderQueue = queue < -1 ? -1 : queue;
    Touch();
  }

  // Everything the renderer reads, brought up to date with the values.
  const MaterialState& State() const;
  std::uint64_t Version() const { return _version; }

  static int COLOR_ID();
  static int MAIN_TEX_ID();

 private:
  struct Property {
    int id;
    EMaterialPropertyType type;
    Vector4 value;
    std::shared_ptr<Texture> texture;
  };
  Property* Find(int id);
  const Property* Find(int id) const;
  // The value to set, or nullptr when the shader has no such property of that kind (logged once).
  Property* Slot(int id, EMaterialPropertyType type);
  void RefuseOnce(int id, std::string_view why);
  // Versions are unique over all materials, so a (state, version) pair never repeats even when a
  // new material takes the memory of a destroyed one.
  void Touch();
  void ApplyDefaults();

  const Shader* _shader;
  std::string _name;
  std::uint64_t _instanceId;
  std::vector<Property> _properties;
  std::vector<std::string> _keywords;
  std::vector<int> _refused;                   // property ids whose refusal was logged
  std::vector<std::string> _reportedKeywords;  // undeclared keywords that were logged
  std::vector<std::pair<std::string, std::string>> _tags;
  int _renderQueue = -1;
  std::uint64_t _version = 1;
  mutable MaterialState _state;
  mutable std::uint64_t _stateVersion = 0;
};

}  // namespace engine
