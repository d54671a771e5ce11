#include "engine/render/MaterialField.h"

#include <fmt/format.h>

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
  std::unordered_map<std::string, std::weak_ptr<Material>> byDescription;
  std::unordered_map<std::string, std::weak_ptr<Material>> byFile;
};

DescribedMaterials& Described() { return World::Current().Get<DescribedMaterials>(); }

// Textures and material files are scene assets read once through the asset cache.
void RegisterLoaders() {
  static const bool registered = [] {
    AssetCache::RegisterLoader<Texture2D>("texture", "textures", ".png", &ImageConversion::LoadTextureFile);
    AssetCache::RegisterLoader<MaterialFile>("material", "materials", ".json", [](const std::filesystem::path& file) {
      std::ifstream in(file);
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

void MaterialField::Fields(FieldVisitor& v) {
  RegisterLoaders();
  v("_shader", _shader);
  v("_color", _color);
  v("_mode", _mode);
  v("_glossiness", _glossiness);
  v("_metallic", _metallic);
  v("_emission", _emission);
  v("_texture", _texture);
}

AssetRef<MaterialFile>& MaterialField::FileForm() {
  RegisterLoaders();
  return _file;
}

MaterialField MaterialField::From(const std::shared_ptr<Material>& m) {
  MaterialField f;
  if (!m) {
    f._shader.clear();
    return f;
  }
  for (const auto& [path, made] : Described().byFile)
    if (made.lock() == m) {
      f._file = AssetRef<MaterialFile>(path, nullptr);
      return f;
    }
  f._shader = m->GetShader()->GetName();
  f._color = m->GetColor();
  f._mode = m->HasProperty("_Mode") ? m->GetInt("_Mode") : 0;
  if (m->HasProperty("_Glossiness")) f._glossiness = m->GetFloat("_Glossiness");
  if (m->HasProperty("_Metallic")) f._metallic = m->GetFloat("_Metallic");
  if (m->HasProperty("_EmissionColor")) f._emission = m->GetColor("_EmissionColor");
  if (auto t = std::dynamic_pointer_cast<Texture2D>(m->GetMainTexture())) f._texture = AssetRef<Texture2D>::Of(t);
  return f;
}

std::shared_ptr<Material> MaterialField::Resolve() const {
  if (!_file.Path().empty()) {
    if (!_file) return nullptr;  // not loaded, which its load has said
    auto& made = Described().byFile[_file.Path()];
    if (auto shared = made.lock()) return shared;
    auto m = _file->description.Resolve(false);
    made = m;
    return m;
  }
  return Resolve(true);
}

std::shared_ptr<Material> MaterialField::Resolve(bool share) const {
  if (_shader.empty()) return nullptr;
  const Shader* shader = Shader::Find(_shader);
  if (!shader) {
    Log::Error("no shader \"{}\"; the material uses \"Standard\"", _shader);
    shader = Shader::Find("Standard");
    if (!shader) shader = Shader::Error();
  }
  std::string key =
      fmt::format("{}|{},{},{},{}|{}|{}|{}|{},{},{}|{}", shader->GetName(), _color.r, _color.g, _color.b, _color.a,
                  _mode, _glossiness, _metallic, _emission.r, _emission.g, _emission.b, _texture.Path());
  auto& cache = Described().byDescription;
  if (share)
    if (auto it = cache.find(key); it != cache.end())
      if (auto shared = it->second.lock()) return shared;
  auto m = Material::Create(shader);
  m->SetColor(_color);
  if (IsStandard(shader) && _mode != 0) StandardShaderMode::Apply(*m, _mode);
  if (_glossiness >= 0.0f && m->HasProperty("_Glossiness")) m->SetFloat("_Glossiness", _glossiness);
  if (_metallic >= 0.0f && m->HasProperty("_Metallic")) m->SetFloat("_Metallic", _metallic);
  if (m->HasProperty("_EmissionColor")) m->SetColor("_EmissionColor", _emission);
  if (_texture) m->SetMainTexture(_texture.Shared());
  if (share) cache[key] = m;
  return m;
}

}  // namespace engine
