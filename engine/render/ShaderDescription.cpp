/*
 * Turns the JSON text of a shader description into a Shader. Read fills in the properties before
 * the passes, because a pass's render state may name a property and ReadState looks it up among
 * those already read. ReadPass loads the GLSL sources or, for a pass borrowed from another shader,
 * records a PendingUse that ResolveUses must fill in before the pass has a program. On failure the
 * functions put the reason in `error` and return null or false, and Read drops the half-built
 * shader. MakeError builds the error shader without touching a file.
 */
#include "engine/render/ShaderDescription.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

using json = nlohmann::json;

// The error shader's program: positions only, magenta.
constexpr const char* ERROR_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 hn_Model;
uniform mat4 hn_ViewProjection;
void main() {
#ifdef HN_SKINNED
  gl_Position = hn_ViewProjection * (hn_SkinMatrix() * vec4(aPosition, 1.0));
#else
  gl_Position = hn_ViewProjection * (hn_Model * vec4(aPosition, 1.0));
#endif
}
)";
constexpr const char* ERROR_FRAGMENT = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// A number of the description that fits a float (a float of a larger number is undefined).
bool IsFloat(const json& v) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // 1e39 is a finite double but lies above the largest float, about 3.4e38, so it is refused.
  return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// An integer of the description within [lo, hi].
bool IsInt(const json& v, long long lo, long long hi) {
  // The JSON library keeps parsed non-negative integers as unsigned. They are compared as such
  // because 18446744073709551615 would turn into -1 as a long long and pass for a state value. The
  // callers give a `lo` of 0 or -1000.
  if (v.is_number_unsigned()) return v.get<unsigned long long>() <= static_cast<unsigned long long>(hi) && lo <= 0;
  if (!v.is_number_integer()) return false;
  long long i = v.get<long long>();
  return i >= lo && i <= hi;
}

bool IsIdentifier(std::string_view s) {
  // The casts matter: a byte of non-ASCII text may be negative as a char, which isalpha and
  // isalnum do not accept.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

constexpr std::pair<const char*, EBlendFactor> BLEND_NAMES[] = {
    {"Zero", EBlendFactor::Zero},
    {"One", EBlendFactor::One},
    {"DstColor", EBlendFactor::DstColor},
    {"SrcColor", EBlendFactor::SrcColor},
    {"OneMinusDstColor", EBlendFactor::OneMinusDstColor},
    {"SrcAlpha", EBlendFactor::SrcAlpha},
    {"OneMinusSrcColor", EBlendFactor::OneMinusSrcColor},
    {"DstAlpha", EBlendFactor::DstAlpha},
    {"OneMinusDstAlpha", EBlendFactor::OneMinusDstAlpha},
    {"SrcAlphaSaturate", EBlendFactor::SrcAlphaSaturate},
    {"OneMinusSrcAlpha", EBlendFactor::OneMinusSrcAlpha},
};

}  // namespace

// Reads the whole file in binary mode, so line ends are not translated. An empty file gives empty
// text and no error, so callers have to test `error` and not the text.
std::string ShaderDescription::ReadText(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A pass borrowed from another shader, resolved once that shader is known.

bool ShaderDescription::ReadProperty(Shader& s, const json& p, std::string& error) {
  // Each contains() has to come before its lookup: operator[] on a const json must not be given a
  // key that is absent.
  if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
      !p["type"].is_string()) {
    error = "a property needs a \"name\" and a \"type\"";
    return false;
  }
  std::string name = p["name"];
  std::string type = p["type"];
  // rfind from position 0 is a prefix test: "hn_Model" is refused, "my_hn_x" is not.
  if (!IsIdentifier(name) || name.rfind("hn_", 0) == 0) {
    error = "property \"" + name + "\" is not a uniform name of its own (\"hn_\" is the engine's)";
    return false;
  }
  int id = Shader::PropertyToID(name);
  // This also catches "_MainTex_ST" declared after the texture "_MainTex", which has already added
  // that name.
  if (s.HasProperty(id)) {
    error = "property \"" + name + "\" is declared twice";
    return false;
  }
  Shader::Property prop{id, EMaterialPropertyType::Float, {}};
  const json* def = p.contains("default") ? &p["default"] : nullptr;
  // Reads the default of a Color or Vector. A list of three takes its fourth number from the
  // fallback: [1, 0, 0] becomes (1, 0, 0, 1) for a Color and (1, 0, 0, 0) for a Vector.
  auto vector = [&](Vector4 fallback) -> bool {
    prop.value = fallback;
    if (!def) return true;
    if (!def->is_array() || def->size() < 3 || def->size() > 4 || !std::all_of(def->begin(), def->end(), IsFloat)) {
      error = "the default of \"" + name + "\" is not a list of 3 or 4 numbers";
      return false;
    }
    prop.value = {(*def)[0].get<float>(), (*def)[1].get<float>(), (*def)[2].get<float>(),
                  def->size() == 4 ? (*def)[3].get<float>() : fallback.w};
    return true;
  };
  if (type == "Float" || type == "Int") {
    // Int is stored as a Float, so ReadState accepts either as a number property for a render
    // state.
    prop.type = EMaterialPropertyType::Float;
    if (def && !IsFloat(*def)) {
      error = "the default of \"" + name + "\" is not a number";
      return false;
    }
    prop.value = {def ? def->get<float>() : 0.0f, 0, 0, 0};
  } else if (type == "Color") {
    prop.type = EMaterialPropertyType::Color;
    if (!vector({1, 1, 1, 1})) return false;
  } else if (type == "Vector") {
    prop.type = EMaterialPropertyType::Vector;
    if (!vector({0, 0, 0, 0})) return false;
  } else if (type == "Texture") {
    prop.type = EMaterialPropertyType::Texture;
    if (def && !(def->is_string() && def->get<std::string>() == "white")) {
      error = "the default of texture \"" + name + "\" can only be \"white\"";
      return false;
    }
  } else {
    error = "property \"" + name + "\" has the unknown type \"" + type + "\" (Float, Int, Color, Vector, Texture)";
    return false;
  }
  s._properties.push_back(prop);
  // A texture adds a second entry, with scale 1 and offset 0, so indices in _properties need not
  // match positions in the JSON list.
  if (prop.type == EMaterialPropertyType::Texture)
    s._properties.push_back({Shader::PropertyToID(name + "_ST"), EMaterialPropertyType::Vector, {1, 1, 0, 0}});
  return true;
}

// Tries a boolean, then an integer, then a string. A string that starts with "_" must name a Float
// property read earlier and is stored by id, with the value left to the material. Other strings
// are matched with case against the names that `what` allows, so "Off" works for "cull" and
// "zWrite" but not for "blend". Whatever matches nothing reaches the error at the end.
bool ShaderDescription::ReadState(const Shader& s, const json& v, const char* what, ShaderStateValue& out,
                                  std::string& error) {
  std::string_view kind(what);
  if (v.is_boolean()) {
    out = {-1, v.get<bool>() ? 1 : 0};
    return true;
  }
  if (IsInt(v, -1000, 1000)) {
    out = {-1, static_cast<int>(v.get<long long>())};
    return true;
  }
  if (v.is_string()) {
    std::string text = v;
    if (!text.empty() && text[0] == '_') {
      int id = Shader::PropertyToID(text);
      int index = s.PropertyIndex(id);
      if (index < 0 || s._properties[static_cast<std::size_t>(index)].type != EMaterialPropertyType::Float) {
        error = std::string(what) + " reads \"" + text + "\", which is no number property of the shader";
        return false;
      }
      out = {id, 0};
      return true;
    }
    if (kind == "blend")
      for (const auto& [n, f] : BLEND_NAMES)
        if (text == n) {
          out = {-1, static_cast<int>(f)};
          return true;
        }
    if (kind == "cull") {
      // The position in this array is the value stored (Back gives 2), so the order has to follow
      // ECullMode.
      const char* names[] = {"Off", "Front", "Back"};
      for (int i = 0; i < 3; ++i)
        if (text == names[i]) {
          out = {-1, i};
          return true;
        }
    }
    if (kind == "zWrite" && (text == "On" || text == "Off")) {
      out = {-1, text == "On" ? 1 : 0};
      return true;
    }
  }
  error = std::string(what) + " has the value " + v.dump() + ", which it does not know";
  return false;
}

bool ShaderDescription::ReadPass(Shader& s, const json& p, const std::filesystem::path& folder,
                                 const std::string& defines, std::vector<PendingUse>& uses, std::string& error) {
  if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
    error = "a pass needs a \"name\" (Forward or ShadowCaster)";
    return false;
  }
  std::string name = p["name"];
  ShaderPass pass;
  if (name == "Forward") {
    pass.kind = EShaderPass::Forward;
  } else if (name == "ShadowCaster") {
    pass.kind = EShaderPass::ShadowCaster;
    // Shadow casters cull front faces unless "cull" says otherwise, a common way to keep lit faces
    // from shadowing themselves.
    pass.cull = {-1, static_cast<int>(ECullMode::Front)};
  } else {
    error = "pass \"" + name + "\" is neither Forward nor ShadowCaster";
    return false;
  }
  // FindPass returns the first pass of a kind, so it would never reach a second one.
  if (s.FindPass(pass.kind)) {
    error = "pass \"" + name + "\" is given twice";
    return false;
  }
  pass.owner = &s;
  if (p.contains("use")) {
    if (!p["use"].is_string()) {
      error = "pass \"" + name + "\" uses no shader name";
      return false;
    }
    // The size before the push is the index this pass is about to get. Render state given beside
    // "use" is not read, because ResolveUses replaces the whole pass.
    uses.push_back({s._passes.size(), p["use"].get<std::string>()});
    s._passes.push_back(pass);
    return true;
  }
  if (!p.contains("vertex") || !p["vertex"].is_string() || !p.contains("fragment") || !p["fragment"].is_string()) {
    error = "pass \"" + name + "\" needs a \"vertex\" and a \"fragment\" source";
    return false;
  }
  auto program = std::make_shared<ShaderProgramSource>();
  std::string vertexFile = p["vertex"], fragmentFile = p["fragment"];
  // Only bare file names are taken: "Lit.vert" is read from the folder, "../Lit.vert" is refused.
  // Both kinds of slash are refused on every platform.
  for (const std::string& file : {vertexFile, fragmentFile})
    if (file.empty() || file.find_first_of("/\\") != std::string::npos || file == "." || file == "..") {
      error = "pass \"" + name + "\" names \"" + file + "\", which is no file of the shaders' folder";
      return false;
    }
  program->name = s._name + " (" + vertexFile + ", " + fragmentFile + ")";
  program->vertex = ReadText(folder / vertexFile, error);
  if (!error.empty()) return false;
  program->fragment = ReadText(folder / fragmentFile, error);
  if (!error.empty()) return false;
  program->defines = defines;
  // The flag comes from a plain search of the fragment text, so the description does not state it.
  // "HN_FOG_" matches any name that begins that way.
  program->frameVariants = program->fragment.find("HN_SHADOWS") != std::string::npos ||
                           program->fragment.find("HN_FOG_") != std::string::npos;
  pass.program = std::move(program);
  if (p.contains("blend")) {
    const json& b = p["blend"];
    if (!b.is_array() || b.size() != 2) {
      error = "the blend of pass \"" + name + "\" is not [source, destination]";
      return false;
    }
    if (!ReadState(s, b[0], "blend", pass.srcBlend, error) || !ReadState(s, b[1], "blend", pass.dstBlend, error))
      return false;
  }
  if (p.contains("zWrite") && !ReadState(s, p["zWrite"], "zWrite", pass.zWrite, error)) return false;
  if (p.contains("cull") && !ReadState(s, p["cull"], "cull", pass.cull, error)) return false;
  if (p.contains("zTest")) {
    const json& z = p["zTest"];
    if (!z.is_string() || (z != "LessEqual" && z != "Always")) {
      error = "the zTest of pass \"" + name + "\" is neither LessEqual nor Always";
      return false;
    }
    pass.zTest = z == "LessEqual";
  }
  s._passes.push_back(std::move(pass));
  return true;
}

std::unique_ptr<Shader> ShaderDescription::Read(std::string_view text, const std::filesystem::path& folder,
                                                std::vector<PendingUse>& uses, std::string& error) {
  // With false as the last argument, parse gives a discarded value for malformed text instead of
  // throwing; this call stands outside the try block of the other Read.
  json d = json::parse(text, nullptr, false);
  if (d.is_discarded()) {
    error = "it is not JSON";
    return nullptr;
  }
  return Read(d, folder, uses, error);
}

std::unique_ptr<Shader> ShaderDescription::Read(const json& d, const std::filesystem::path& folder,
                                                std::vector<PendingUse>& uses, std::string& error) {
  if (!d.is_object()) {
    error = "it is not a JSON object";
    return nullptr;
  }
  auto s = std::make_unique<Shader>();
  // The conversions below throw when a value has another type, such as a number for a tag. The
  // catch at the end turns that into an ordinary error.
  try {
    if (!d.contains("name") || !d["name"].is_string() || d["name"].get<std::string>().empty()) {
      error = "it has no \"name\"";
      return nullptr;
    }
    s->_name = d["name"];
    if (d.contains("queue") && !IsInt(d["queue"], 0, 5000)) {
      error = "its queue " + d["queue"].dump() + " is not a whole number from 0 to 5000";
      return nullptr;
    }
    s->_queue = d.contains("queue") ? static_cast<int>(d["queue"].get<long long>()) : GEOMETRY_QUEUE;
    if (d.contains("tags"))
      for (const auto& [k, v] : d["tags"].items()) s->_tags.emplace_back(k, v.get<std::string>());
    // Position is set whether or not the description lists it.
    s->_attributes = AttributeBit(EVertexAttribute::Position);
    for (const auto& a : d.value("attributes", json::array())) {
      auto attribute = VertexAttributeFromName(a.get<std::string>());
      if (!attribute) {
        error = "attribute " + a.dump() +
                " is none of position, normal, color, uv0, tangent, uv1, boneIndices, "
                "boneWeights";
        return nullptr;
      }
      s->_attributes |= AttributeBit(*attribute);
    }
    for (const auto& k : d.value("keywords", json::array())) {
      std::string keyword = k.get<std::string>();
      // A keyword's bit is its index. KeywordBit would never return the bit of a repeated name,
      // and the limit of 32 keeps bits within 0 to 31.
      if (!IsIdentifier(keyword) || s->KeywordBit(keyword) >= 0 || s->_keywords.size() >= 32) {
        error = "keyword \"" + keyword + "\" is not a name, is given twice, or is one more than 32";
        return nullptr;
      }
      s->_keywords.push_back(keyword);
    }
    // Names A and B give two lines, "#define A" and "#define B". Each pass with sources of its own
    // gets this text, while a borrowed pass keeps its lender's.
    std::string defines;
    for (const auto& k : d.value("defines", json::array())) {
      std::string define = k.get<std::string>();
      if (!IsIdentifier(define)) {
        error = "define \"" + define + "\" is not a name";
        return nullptr;
      }
      defines += "#define " + define + "\n";
    }
    for (const auto& p : d.value("properties", json::array()))
      if (!ShaderDescription::ReadProperty(*s, p, error)) return nullptr;
    for (const auto& p : d.value("passes", json::array()))
      if (!ShaderDescription::ReadPass(*s, p, folder, defines, uses, error)) return nullptr;
    if (s->_passes.empty()) {
      error = "it has no pass";
      return nullptr;
    }
  } catch (const json::exception& e) {
    error = std::string("a value has the wrong type (") + e.what() + ")";
    return nullptr;
  }
  return s;
}

// Overwrites each waiting pass with a copy of the lender's pass of the same kind, render state and
// owner included; the program itself is shared by pointer. The owner then names the lender, whose
// properties and keywords the program reads. A lender whose own pass is still waiting has no
// program yet and is refused like an unknown name. On failure, passes resolved earlier in the loop
// stay replaced, so the caller should discard the shader.
bool ShaderDescription::ResolveUses(Shader& shader, const std::vector<PendingUse>& uses,
                                    const std::function<const Shader*(std::string_view)>& find, std::string& error) {
  for (const PendingUse& use : uses) {
    ShaderPass& pass = shader._passes[use.pass];
    const Shader* from = find(use.shader);
    const ShaderPass* borrowed = from ? from->FindPass(pass.kind) : nullptr;
    if (!borrowed || !borrowed->program) {
      error = "its pass uses \"" + use.shader + "\", which has no such pass of its own";
      return false;
    }
    pass = *borrowed;
  }
  return true;
}

// Sets the members by hand, since there is no description to read. The pass keeps the defaults of
// ShaderPass: Forward, blend One and Zero, depth write and test on, back faces culled. There is no
// ShadowCaster pass, so FindPass returns null for that kind.
std::unique_ptr<Shader> ShaderDescription::MakeError() {
  auto s = std::make_unique<Shader>();
  s->_name = "Hidden/Error";
  s->_attributes = AttributeBit(EVertexAttribute::Position);
  s->_tags.emplace_back("RenderType", "Opaque");
  auto program = std::make_shared<ShaderProgramSource>();
  program->name = "Hidden/Error";
  program->vertex = ERROR_VERTEX;
  program->fragment = ERROR_FRAGMENT;
  ShaderPass pass;
  pass.program = std::move(program);
  pass.owner = s.get();
  s->_passes.push_back(std::move(pass));
  return s;
}

}  // namespace engine
