/*
 * Converts between the material descriptions of scene files and live materials. Fields reads or
 * writes a description, Resolve finds or makes the material it stands for, and From describes a
 * live one again, leaving out what the description's defaults already say. Resolve and From meet
 * in a per-world cache of weak pointers: Resolve enters what it makes there, and From looks a
 * material up to learn whether it came from a file. The asset loaders must be registered before
 * asset references are visited, so Fields and FileForm see to that first.
 */
#include "engine/render/MaterialField.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/Material.h"
#include "engine/render/StandardShaderMode.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// The current world's materials made from descriptions, by their description. Per world: a
// material is mutable (code may change a shared one), so two worlds never share one. Those made
// from material files are kept by the file's path, apart from the inline ones: a renderer that
// names a file writes its path back, one with an equal inline description does not.
struct DescribedMaterials {
  // Keyed by the text that the private Resolve builds from the values. An expired entry stays
  // until the same description is made again and replaces it.
  std::unordered_map<std::string, std::weak_ptr<Material>> byDescription;
  // Keyed by asset path; From searches it by pointer to get the path back.
  std::unordered_map<std::string, std::weak_ptr<Material>> byFile;
};

// Asks for the current world on each call, so the cache follows a change of world.
DescribedMaterials& Described() { return World::Current().Get<DescribedMaterials>(); }

// Textures and material files are scene assets read once through the asset cache.
void RegisterLoaders() {
  // The static's initialiser does the registration, so it runs once however often this is called.
  static const bool registered = [] {
    AssetCache::RegisterLoader<Texture2D>("texture", "textures", ".png", &ImageConversion::LoadTextureFile);
    AssetCache::RegisterLoader<MaterialFile>("material", "materials", ".json", [](const std::filesystem::path& file) {
      std::ifstream in(file);
      // Parsing is told not to throw. Bad JSON and a file that cannot be opened both come back as
      // discarded and end in the same error as a document that is not an object.
      nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
      if (document.is_discarded() || !document.is_object()) throw std::runtime_error("it is not a JSON object");
      auto material = std::make_shared<MaterialFile>();
      SceneFile::ReadFields(
          document, [&](FieldVisitor& v) { material->description.Fields(v); }, file.string());
      return material;
    });
    return true;
  }();
  (void)registered;
}

// The shaders with the Standard rendering modes.
bool IsStandard(const Shader* s) { return s->HasProperty(Shader::PropertyToID("_Mode")); }

}  // namespace

// Reading offers all four value keys whatever the type; writing puts out just the one `_type`
// names, so a texture entry carries no `_float`.
void MaterialValueField::Fields(FieldVisitor& v) {
  v("_name", _name);
  v("_type", _type);
  if (v.IsReading() || _type == "Float") v("_float", _float);
  if (v.IsReading() || _type == "Color") v("_color", _color);
  if (v.IsReading() || _type == "Vector") v("_vector", _vector);
  if (v.IsReading() || _type == "Texture") v("_texture", _texture);
}

// Empty keyword and value lists are left out when writing. The file reference is not visited here;
// it is reached through FileForm.
void MaterialField::Fields(FieldVisitor& v) {
  RegisterLoaders();
  v("_shader", _shader);
  v("_color", _color);
  v("_mode", _mode);
  v("_glossiness", _glossiness);
  v("_metallic", _metallic);
  v("_emission", _emission);
  v("_texture", _texture);
  if (v.IsReading() || !_keywords.empty()) v("_keywords", _keywords);
  if (v.IsReading() || !_values.empty()) v("_values", _values);
}

AssetRef<MaterialFile>& MaterialField::FileForm() {
  RegisterLoaders();
  return _file;
}

// No material becomes an empty shader name, which Resolve turns back into no material.
MaterialField MaterialField::From(const std::shared_ptr<Material>& m) {
  MaterialField f;
  if (!m) {
    f._shader.clear();
    return f;
  }
  // Compares by identity, not by values: a file's material is written as its path even if code has
  // since changed its values.
  for (const auto& [path, made] : Described().byFile)
    if (made.lock() == m) {
      f._file = AssetRef<MaterialFile>(path, nullptr);
      return f;
    }
  f._shader = m->GetShader()->GetName();
  f._color = m->GetColor();
  f._mode = m->HasProperty("_Mode") ? m->GetInt("_Mode") : 0;
  // For a shader without these properties the fields keep their defaults, which Resolve passes
  // over, so reading the description back logs no refusal for them.
  if (m->HasProperty("_Glossiness")) f._glossiness = m->GetFloat("_Glossiness");
  if (m->HasProperty("_Metallic")) f._metallic = m->GetFloat("_Metallic");
  if (m->HasProperty("_EmissionColor")) f._emission = m->GetColor("_EmissionColor");
  if (auto t = std::dynamic_pointer_cast<Texture2D>(m->GetMainTexture())) f._texture = AssetRef<Texture2D>::Of(t);
  // What the keys above do not carry: keywords and values the rendering mode does not set, and
  // values that differ from the shader's defaults.
  static const char* const BY_KEYS[] = {"_Color",   "_Mode",     "_Glossiness", "_Metallic", "_EmissionColor",
                                        "_MainTex", "_SrcBlend", "_DstBlend",   "_ZWrite"};
  // On a shader with "_Mode" the rendering mode's own keywords are taken to follow from `_mode`
  // and are not listed. On other shaders they mean nothing special and are written like the rest.
  const bool standard = IsStandard(m->GetShader());
  for (const auto& k : m->ShaderKeywords())
    if (!standard || std::none_of(std::begin(StandardShaderMode::KEYWORDS), std::end(StandardShaderMode::KEYWORDS),
                                  [&](const char* own) { return k == own; }))
      f._keywords.push_back(k);
  // Lists what differs from the shader's defaults; the `continue` in a case skips the whole
  // property. If "_Cutoff" defaults to 0.5 and holds 0.3, an entry with `_float` 0.3 is written;
  // at 0.5 there is none.
  for (const Shader::Property& p : m->GetShader()->Properties()) {
    const std::string& name = Shader::PropertyName(p.id);
    if (std::find_if(std::begin(BY_KEYS), std::end(BY_KEYS), [&](const char* k) { return name == k; }) !=
        std::end(BY_KEYS))
      continue;
    MaterialValueField v;
    v._name = name;
    switch (p.type) {
      case EMaterialPropertyType::Float:
        // `_type` already starts as "Float", so this case does not set it.
        if (m->GetFloat(p.id) == p.value.x) continue;
        v._float = m->GetFloat(p.id);
        break;
      case EMaterialPropertyType::Color:
        // Colours are stored as four numbers like vectors, so they are compared in that form with
        // the default.
        if (m->GetVector(p.id) == p.value) continue;
        v._type = "Color";
        v._color = m->GetColor(p.id);
        break;
      case EMaterialPropertyType::Vector:
        if (m->GetVector(p.id) == p.value) continue;
        v._type = "Vector";
        v._vector = m->GetVector(p.id);
        break;
      case EMaterialPropertyType::Texture: {
        // A texture property starts out empty, so any Texture2D counts as a difference. An empty
        // slot or another kind of texture is left out.
        auto t = std::dynamic_pointer_cast<Texture2D>(m->GetTexture(p.id));
        if (!t) continue;
        v._type = "Texture";
        v._texture = AssetRef<Texture2D>::Of(t);
        break;
      }
    }
    f._values.push_back(std::move(v));
  }
  return f;
}

// A path takes precedence over the inline values.
std::shared_ptr<Material> MaterialField::Resolve() const {
  if (!_file.Path().empty()) {
    if (!_file) return nullptr;  // not loaded, which its load has said
    auto& made = Described().byFile[_file.Path()];
    if (auto shared = made.lock()) return shared;
    // Made unshared, so an equal inline description does not get this material and would not be
    // written back as the file. The name is the file's stem: "materials/Wood.json" gives "Wood".
    auto m = _file->description.Resolve(false, std::filesystem::path(_file.Path()).stem().string());
    made = m;
    return m;
  }
  return Resolve(true, {});
}

// Builds the material from the inline values and does not look at the file reference.
std::shared_ptr<Material> MaterialField::Resolve(bool share, std::string_view name) const {
  if (_shader.empty()) return nullptr;
  const Shader* shader = Shader::Find(_shader);
  if (!shader) {
    Log::Error("no shader \"{}\"; the material uses \"Standard\"", _shader);
    shader = Shader::Find("Standard");
    if (!shader) shader = Shader::Error();
  }
  // The key uses the name of the shader found, so an unknown shader shares with "Standard". Lists
  // enter in their given order: the same keywords in another order make another material. An unset
  // glossiness enters as -1 and so differs from one that spells out the shader's default.
  std::string key =
      fmt::format("{}|{},{},{},{}|{}|{}|{}|{},{},{}|{}", shader->GetName(), _color.r, _color.g, _color.b, _color.a,
                  _mode, _glossiness, _metallic, _emission.r, _emission.g, _emission.b, _texture.Path());
  for (const auto& k : _keywords) key += "|" + k;
  for (const auto& v : _values)
    key += fmt::format("|{}:{}:{}:{},{},{},{}:{},{},{},{}:{}", v._name, v._type, v._float, v._color.r, v._color.g,
                       v._color.b, v._color.a, v._vector.x, v._vector.y, v._vector.z, v._vector.w, v._texture.Path());
  auto& cache = Described().byDescription;
  if (share)
    if (auto it = cache.find(key); it != cache.end())
      if (auto shared = it->second.lock()) return shared;
  auto m = Material::Create(shader);
  if (!name.empty()) m->SetName(std::string(name));
  // The default white is not set on a shader without "_Color", which would log a refusal nobody
  // asked for; another colour is set and refused aloud.
  if (m->HasProperty(Material::COLOR_ID()) || _color != Color::White()) m->SetColor(_color);
  // The mode goes first so that the keywords and values below have the last word: a "_SrcBlend"
  // among `_values` replaces the one the mode chose.
  if (IsStandard(shader) && _mode != 0) StandardShaderMode::Apply(*m, _mode);
  // Given for a shader without them, they are refused by the material, which says so.
  if (_glossiness >= 0.0f) m->SetFloat("_Glossiness", _glossiness);
  // 0 is a real setting, which is why a negative number stands for unset.
  if (_metallic >= 0.0f) m->SetFloat("_Metallic", _metallic);
  if (m->HasProperty("_EmissionColor") || _emission != Color::Black()) m->SetColor("_EmissionColor", _emission);
  if (_texture) m->SetMainTexture(_texture.Shared());
  for (const auto& k : _keywords) m->EnableKeyword(k);
  // Applied last, so an entry for "_Color" here wins over `_color`.
  for (const auto& v : _values) {
    if (v._type == "Float")
      m->SetFloat(v._name, v._float);
    else if (v._type == "Color")
      m->SetColor(v._name, v._color);
    else if (v._type == "Vector")
      m->SetVector(v._name, v._vector);
    else if (v._type == "Texture")
      m->SetTexture(v._name, v._texture.Shared());
    else
      Log::Error("material \"{}\": value \"{}\" has the type \"{}\", none of Float, Color, Vector, Texture",
                 m->GetName(), v._name, v._type);
  }
  // The key describes the material as made. If code changes the shared material later, equal
  // descriptions still receive it, with the change.
  if (share) cache[key] = m;
  return m;
}

}  // namespace engine
