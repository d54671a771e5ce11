#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

std::uint64_t NextMaterialId() {
  static std::uint64_t next = 0;
  return ++next;
}

const Shader* OrStandard(const Shader* shader) {
  if (shader) return shader;
  Log::Error("a material needs a shader; it uses \"Standard\"");
  return Shader::Find("Standard");
}

int Id(const char* name) { return Shader::PropertyToID(name); }

std::uint64_t NextVersion() {
  static std::uint64_t next = 0;
  return ++next;
}

}  // namespace

int Material::COLOR_ID() {
  static const int id = Shader::PropertyToID("_Color");
  return id;
}

int Material::MAIN_TEX_ID() {
  static const int id = Shader::PropertyToID("_MainTex");
  return id;
}

Material::Material(const Shader* shader)
    : _shader(OrStandard(shader)), _name(_shader->GetName()), _instanceId(NextMaterialId()) {
  ApplyDefaults();
  Touch();
}

void Material::Touch() { _version = NextVersion(); }

Material::Material(const Material& source)
    : std::enable_shared_from_this<Material>(),
      _shader(source._shader),
      _name(source._name),
      _instanceId(NextMaterialId()),
      _properties(source._properties),
      _keywords(source._keywords),
      _tags(source._tags),
      _renderQueue(source._renderQueue) {
  Touch();
}

Material::~Material() = default;

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
  const Shader* shader = Shader::Find(shaderName);
  if (!shader) Log::Error("no shader \"{}\"", shaderName);
  return std::make_shared<Material>(shader);
}

std::shared_ptr<Material> Material::Create(const Shader* shader) { return std::make_shared<Material>(shader); }
std::shared_ptr<Material> Material::Copy(const Material& source) { return std::make_shared<Material>(source); }

void Material::ApplyDefaults() {
  for (const auto& d : _shader->Defaults())
    if (!Find(d.id)) _properties.push_back({d.id, d.type, d.value, nullptr});
}

void Material::SetShader(const Shader* shader) {
  if (!shader) {
    Log::Error("Material::SetShader: no shader given; \"{}\" keeps \"{}\"", _name, _shader->GetName());
    return;
  }
  _shader = shader;
  ApplyDefaults();
  Touch();
}

Material::Property* Material::Find(int id) {
  for (auto& p : _properties)
    if (p.id == id) return &p;
  return nullptr;
}

const Material::Property* Material::Find(int id) const {
  for (const auto& p : _properties)
    if (p.id == id) return &p;
  return nullptr;
}

Material::Property& Material::Slot(int id, EMaterialPropertyType type) {
  Touch();
  if (Property* p = Find(id)) {
    p->type = type;
    return *p;
  }
  _properties.push_back({id, type, {}, nullptr});
  return _properties.back();
}

bool Material::HasProperty(int id) const { return Find(id) != nullptr; }

void Material::SetFloat(int id, float value) { Slot(id, EMaterialPropertyType::Float).value = {value, 0, 0, 0}; }
float Material::GetFloat(int id) const {
  const Property* p = Find(id);
  return p ? p->value.x : 0.0f;
}
int Material::GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
int Material::GetInt(int id) const { return static_cast<int>(std::lround(GetFloat(id))); }

void Material::SetColor(int id, Color value) {
  Slot(id, EMaterialPropertyType::Color).value = {value.r, value.g, value.b, value.a};
}
Color Material::GetColor(int id) const {
  const Property* p = Find(id);
  return p ? Color(p->value.x, p->value.y, p->value.z, p->value.w) : Color(0, 0, 0, 0);
}

void Material::SetVector(int id, Vector4 value) { Slot(id, EMaterialPropertyType::Vector).value = value; }
Vector4 Material::GetVector(int id) const {
  const Property* p = Find(id);
  return p ? p->value : Vector4();
}

void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
  Slot(id, EMaterialPropertyType::Texture).texture = std::move(texture);
}
std::shared_ptr<Texture> Material::GetTexture(int id) const {
  const Property* p = Find(id);
  return p ? p->texture : nullptr;
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
  int id = Shader::PropertyToID(std::string(name) + "_ST");
  Vector4 st = HasProperty(id) ? GetVector(id) : Vector4(1, 1, 0, 0);
  SetVector(id, {st.x, st.y, offset.x, offset.y});
}
Vector2 Material::GetTextureOffset(std::string_view name) const {
  int id = Shader::PropertyToID(std::string(name) + "_ST");
  Vector4 st = HasProperty(id) ? GetVector(id) : Vector4(1, 1, 0, 0);
  return {st.z, st.w};
}
void Material::SetTextureScale(std::string_view name, Vector2 scale) {
  int id = Shader::PropertyToID(std::string(name) + "_ST");
  Vector4 st = HasProperty(id) ? GetVector(id) : Vector4(1, 1, 0, 0);
  SetVector(id, {scale.x, scale.y, st.z, st.w});
}
Vector2 Material::GetTextureScale(std::string_view name) const {
  int id = Shader::PropertyToID(std::string(name) + "_ST");
  Vector4 st = HasProperty(id) ? GetVector(id) : Vector4(1, 1, 0, 0);
  return {st.x, st.y};
}

void Material::EnableKeyword(std::string_view keyword) {
  if (IsKeywordEnabled(keyword)) return;
  _keywords.emplace_back(keyword);
  Touch();
}

void Material::DisableKeyword(std::string_view keyword) {
  auto it = std::find(_keywords.begin(), _keywords.end(), keyword);
  if (it == _keywords.end()) return;
  _keywords.erase(it);
  Touch();
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

void Material::SetOverrideTag(std::string_view tag, std::string_view value) {
  auto it = std::find_if(_tags.begin(), _tags.end(), [&](const auto& t) { return t.first == tag; });
  if (value.empty()) {
    if (it != _tags.end()) _tags.erase(it);
  } else if (it != _tags.end()) {
    it->second = value;
  } else {
    _tags.emplace_back(tag, value);
  }
  Touch();
}

std::string Material::GetTag(std::string_view tag, bool searchFallbacks, std::string_view defaultValue) const {
  for (const auto& [k, v] : _tags)
    if (k == tag) return v;
  if (searchFallbacks)
    if (std::string_view own = _shader->GetTag(tag); !own.empty()) return std::string(own);
  return std::string(defaultValue);
}

const MaterialState& Material::State() const {
  if (_stateVersion == _version) return _state;
  static const int SRC = Id("_SrcBlend"), DST = Id("_DstBlend"), ZWRITE = Id("_ZWrite"), CULL = Id("_Cull"),
                   ST = Id("_MainTex_ST"), CUTOFF = Id("_Cutoff"), GLOSS = Id("_Glossiness"), METAL = Id("_Metallic"),
                   SPEC_COLOR = Id("_SpecColor"), EMISSION = Id("_EmissionColor");
  MaterialState s;
  s.kind = _shader->Kind();
  for (const auto& k : _keywords)
    if (int bit = _shader->KeywordBit(k); bit >= 0) s.keywords |= 1u << bit;
  s.queue = GetRenderQueue();
  auto factor = [&](int id, EBlendFactor fallback) {
    if (!HasProperty(id)) return fallback;
    int v = GetInt(id);
    return v >= 0 && v <= 10 ? static_cast<EBlendFactor>(v) : fallback;
  };
  s.srcBlend = factor(SRC, EBlendFactor::One);
  s.dstBlend = factor(DST, EBlendFactor::Zero);
  s.zWrite = !HasProperty(ZWRITE) || GetInt(ZWRITE) != 0;
  int cull = HasProperty(CULL) ? GetInt(CULL) : 2;
  s.cull = cull >= 0 && cull <= 2 ? static_cast<ECullMode>(cull) : ECullMode::Back;
  s.color = HasProperty(COLOR_ID()) ? GetColor(COLOR_ID()) : Color::White();
  if (HasProperty(ST)) s.mainTexST = GetVector(ST);
  if (const Property* t = Find(MAIN_TEX_ID())) s.mainTexture = t->texture.get();
  if (HasProperty(CUTOFF)) s.cutoff = GetFloat(CUTOFF);
  if (HasProperty(GLOSS)) s.glossiness = GetFloat(GLOSS);
  if (HasProperty(METAL)) s.metallic = GetFloat(METAL);
  if (HasProperty(SPEC_COLOR)) s.specColor = GetColor(SPEC_COLOR);
  if (HasProperty(EMISSION)) s.emission = GetColor(EMISSION);
  s.version = _version;
  _state = s;
  _stateVersion = _version;
  return _state;
}

}  // namespace engine
