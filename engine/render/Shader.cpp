/*
 * Holds the fixed set of shaders and the table that turns property names into numbers. The first
 * use of Find or All builds the whole set, and building it registers the names of the default
 * properties through PropertyToID. After that the shaders are only read, as each one is handed out
 * as a pointer to const. What a material can set, which keywords it can switch and where it sorts
 * all start from the data given here.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace engine {

namespace {

// The two members mirror each other: names[id] is the text and ids[text] is its index, so an entry
// must go into both and none may be removed or reordered.
struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

// Left to the end of the program on purpose: shaders and materials may outlive static destruction.
PropertyNames& Names() {
  static auto* names = new PropertyNames();
  return *names;
}

using P = Shader::DefaultProperty;
using T = EMaterialPropertyType;

// A single number travels in the x of the Vector4, with the other three left at 0.
P Float(const char* name, float v) { return {Shader::PropertyToID(name), T::Float, {v, 0, 0, 0}}; }
P Col(const char* name, float r, float g, float b, float a = 1.0f) {
  return {Shader::PropertyToID(name), T::Color, {r, g, b, a}};
}
// A texture property has no default texture here; the entry only declares that the name exists and
// what type it has.
P Tex(const char* name) { return {Shader::PropertyToID(name), T::Texture, {}}; }
P Vec(const char* name, float x, float y, float z, float w) {
  return {Shader::PropertyToID(name), T::Vector, {x, y, z, w}};
}

// Render state every shader declares, so that a material's values drive it.
std::vector<P> State(float src, float dst, float zWrite, float cull, std::vector<P> rest) {
  // Blend factors use the numbers of the StandardShaderMode table: 1 and 0 write the colour as it
  // is, while 5 and 10 blend by source alpha. These four entries come after the shader's own
  // properties.
  rest.push_back(Float("_SrcBlend", src));
  rest.push_back(Float("_DstBlend", dst));
  rest.push_back(Float("_ZWrite", zWrite));
  rest.push_back(Float("_Cull", cull));
  return rest;
}

std::vector<std::unique_ptr<Shader>> MakeShaders() {
  std::vector<std::unique_ptr<Shader>> s;
  // The order matters, since a keyword's index is its bit: "_ALPHATEST_ON" is 0, "_ALPHABLEND_ON"
  // 1 and "_ALPHAPREMULTIPLY_ON" 2.
  std::vector<std::string> standardKeywords{"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"};
  auto standard = [&](bool specular) {
    std::vector<P> p{Col("_Color", 1, 1, 1),
                     Tex("_MainTex"),
                     Vec("_MainTex_ST", 1, 1, 0, 0),
                     Float("_Cutoff", 0.5f),
                     Float("_Glossiness", 0.5f),
                     Col("_EmissionColor", 0, 0, 0),
                     Float("_Mode", 0)};
    // The two standard shaders differ in just this one property, so HasProperty tells them apart
    // by "_SpecColor" or "_Metallic".
    if (specular)
      p.push_back(Col("_SpecColor", 0.2f, 0.2f, 0.2f));
    else
      p.push_back(Float("_Metallic", 0));
    // Starts opaque, matching a "_Mode" of 0: no blending and depth writes on.
    // StandardShaderMode::Apply changes these values on the material, not here.
    return State(1, 0, 1, 2, std::move(p));
  };
  s.push_back(std::make_unique<Shader>("Standard", EShaderKind::Standard, GEOMETRY_QUEUE, standard(false),
                                       standardKeywords,
                                       std::vector<std::pair<std::string, std::string>>{{"RenderType", "Opaque"}}));
  s.push_back(std::make_unique<Shader>("Standard (Specular setup)", EShaderKind::StandardSpecular, GEOMETRY_QUEUE,
                                       standard(true), standardKeywords,
                                       std::vector<std::pair<std::string, std::string>>{{"RenderType", "Opaque"}}));
  // Blends by source alpha and leaves depth unwritten, so what lies behind is not blocked by it;
  // the transparent queue goes with that.
  s.push_back(std::make_unique<Shader>(
      "Transparent/Diffuse", EShaderKind::TransparentDiffuse, TRANSPARENT_QUEUE,
      State(5, 10, 0, 2, {Col("_Color", 1, 1, 1), Tex("_MainTex"), Vec("_MainTex_ST", 1, 1, 0, 0)}),
      std::vector<std::string>{},
      std::vector<std::pair<std::string, std::string>>{{"RenderType", "Transparent"}, {"Queue", "Transparent"}}));
  s.push_back(std::make_unique<Shader>("Unlit/Color", EShaderKind::UnlitColor, GEOMETRY_QUEUE,
                                       State(1, 0, 1, 2, {Col("_Color", 1, 1, 1)}), std::vector<std::string>{},
                                       std::vector<std::pair<std::string, std::string>>{{"RenderType", "Opaque"}}));
  s.push_back(std::make_unique<Shader>(
      "Unlit/Texture", EShaderKind::UnlitTexture, GEOMETRY_QUEUE,
      State(1, 0, 1, 2,
            {Col("_Color", 1, 1, 1), Tex("_MainTex"), Vec("_MainTex_ST", 1, 1, 0, 0), Float("_Cutoff", 0.5f)}),
      std::vector<std::string>{"_ALPHATEST_ON"},
      std::vector<std::pair<std::string, std::string>>{{"RenderType", "Opaque"}}));
  // The last State argument is 0 here, unlike the 2 of the shaders above, because sprites are
  // drawn from both sides.
  s.push_back(std::make_unique<Shader>(
      "Sprites/Default", EShaderKind::Sprite, TRANSPARENT_QUEUE,
      State(5, 10, 0, 0, {Col("_Color", 1, 1, 1), Tex("_MainTex"), Vec("_MainTex_ST", 1, 1, 0, 0)}),
      std::vector<std::string>{},
      std::vector<std::pair<std::string, std::string>>{{"RenderType", "Transparent"}, {"Queue", "Transparent"}}));
  // The user interface: the sprite program plus signed-distance-field text chosen per vertex.
  s.push_back(std::make_unique<Shader>(
      "UI/Default", EShaderKind::Ui, TRANSPARENT_QUEUE,
      State(5, 10, 0, 0, {Col("_Color", 1, 1, 1), Tex("_MainTex"), Vec("_MainTex_ST", 1, 1, 0, 0)}),
      std::vector<std::string>{},
      std::vector<std::pair<std::string, std::string>>{{"RenderType", "Transparent"}, {"Queue", "Transparent"}}));
  return s;
}

struct Library {
  // Declared before the list of plain pointers because the constructor body fills that list from
  // it. The shaders sit behind unique_ptr, so their addresses do not depend on the vector's
  // storage.
  std::vector<std::unique_ptr<Shader>> owned = MakeShaders();
  std::vector<const Shader*> all;
  Library() {
    for (const auto& s : owned) all.push_back(s.get());
  }
};

Library& Shaders() {
  // Never deleted, so the shader pointers held by materials stay valid to the very end of the
  // program.
  static auto* library = new Library();
  return *library;
}

}  // namespace

Shader::Shader(std::string name, EShaderKind kind, int queue, std::vector<DefaultProperty> defaults,
               std::vector<std::string> keywords, std::vector<std::pair<std::string, std::string>> tags)
    : _name(std::move(name)),
      _kind(kind),
      _queue(queue),
      _defaults(std::move(defaults)),
      _keywords(std::move(keywords)),
      _tags(std::move(tags)) {}

const Shader* Shader::Find(std::string_view name) {
  // Compares the whole name, case included, against each shader in turn; the set is small and
  // fixed.
  for (const Shader* s : Shaders().all)
    if (s->_name == name) return s;
  return nullptr;
}

const std::vector<const Shader*>& Shader::All() { return Shaders().all; }

int Shader::PropertyToID(std::string_view name) {
  PropertyNames& n = Names();
  std::string key(name);
  auto it = n.ids.find(key);
  if (it != n.ids.end()) return it->second;
  // The next free index becomes the number, so numbers run from 0 without gaps. They depend on the
  // order in which names are first asked for, so store the name, not the number, in anything that
  // outlasts the run.
  int id = static_cast<int>(n.names.size());
  // Copied here before the emplace below moves the key away.
  n.names.push_back(key);
  n.ids.emplace(std::move(key), id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  // Static, so that the reference returned for an unknown or negative number stays valid.
  static const std::string NONE;
  const PropertyNames& n = Names();
  return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<std::size_t>(id)] : NONE;
}

bool Shader::IsLit() const {
  // Unlit, sprite and UI kinds fall through to false; a new lit kind has to be added here.
  return _kind == EShaderKind::Standard || _kind == EShaderKind::StandardSpecular ||
         _kind == EShaderKind::TransparentDiffuse;
}

bool Shader::HasProperty(int id) const {
  // Looks at the declared defaults only, including the four render state entries that State adds.
  return std::any_of(_defaults.begin(), _defaults.end(), [id](const DefaultProperty& p) { return p.id == id; });
}

int Shader::KeywordBit(std::string_view keyword) const {
  for (std::size_t i = 0; i < _keywords.size(); ++i)
    if (_keywords[i] == keyword) return static_cast<int>(i);
  // Check for -1 before using the result as a shift count.
  return -1;
}

std::string_view Shader::GetTag(std::string_view tag) const {
  // The returned view points into this shader's own strings and is valid as long as the shader is.
  for (const auto& [k, v] : _tags)
    if (k == tag) return v;
  return {};
}

}  // namespace engine
