#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Vector4.h"
#include "engine/render/RenderState.h"

namespace engine {

enum class EMaterialPropertyType { Float, Color, Vector, Texture };

// A named shader of the build. The renderer knows a fixed set:
//   "Standard"                   lit, with the four rendering modes of the "_Mode" value
//   "Standard (Specular setup)"  the same with a specular colour instead of metalness
//   "Transparent/Diffuse"        lit diffuse, alpha blended
//   "Unlit/Color"                one colour, fogged
//   "Unlit/Texture"              a texture, fogged
//   "Sprites/Default"            texture x vertex colour x colour, alpha blended, both sides; lines use it
//   "UI/Default"                 the sprite shader, plus distance-field text where a vertex asks for it
// Shaders live as long as the program; a material refers to one by pointer.
class Shader {
 public:
  struct DefaultProperty {
    int id;
    EMaterialPropertyType type;
    Vector4 value;
  };

  // The shader of that name, or nullptr.
  static const Shader* Find(std::string_view name);
  static const std::vector<const Shader*>& All();

  // The number that stands for a property name; the same name always gives the same number.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  const std::string& GetName() const { return _name; }
  EShaderKind Kind() const { return _kind; }
  int RenderQueue() const { return _queue; }
  int PassCount() const { return 1; }
  bool IsLit() const;
  // The properties a new material of this shader starts with.
  const std::vector<DefaultProperty>& Defaults() const { return _defaults; }
  bool HasProperty(int id) const;
  // The keywords the shader's programs know; a keyword's bit is its index here, -1 if unknown.
  const std::vector<std::string>& Keywords() const { return _keywords; }
  int KeywordBit(std::string_view keyword) const;
  // A tag of the shader ("RenderType"), empty when it has none.
  std::string_view GetTag(std::string_view tag) const;

  Shader(std::string name, EShaderKind kind, int queue, std::vector<DefaultProperty> defaults,
         std::vector<std::string> keywords, std::vector<std::pair<std::string, std::string>> tags);

 private:
  std::string _name;
  EShaderKind _kind;
  int _queue;
  std::vector<DefaultProperty> _defaults;
  std::vector<std::string> _keywords;
  std::vector<std::pair<std::string, std::string>> _tags;
};

}  // namespace engine
