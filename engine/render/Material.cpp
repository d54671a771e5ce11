/*
 * Keeps the values a shader is drawn with and turns them into the snapshot the renderer reads. A
 * property block mirrors the shader's declared properties; writes pass through Slot, which checks
 * name and kind, while reads go straight to Find and give a neutral value when the name is
 * unknown. Changes to values, keywords, tags or shader call Touch for a new version. State()
 * compares that version with the one its snapshot was built from and rebuilds only when they
 * differ.
 */
#include "engine/render/Material.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Counts from 1, so 0 is not handed out as an id.
std::uint64_t NextMaterialId() {
  static std::uint64_t next = 0;
  return ++next;
}

// The constructor dereferences the result at once to take the shader's name, so a missing shader
// is replaced here: first by "Standard", then by the error shader if that is not found either.
const Shader* OrStandard(const Shader* shader) {
  if (shader) return shader;
  Log::Error("a material needs a shader; it uses \"Standard\"");
  const Shader* standard = Shader::Find("Standard");
  return standard ? standard : Shader::Error();
}

// Colours and vectors are both four numbers; numbers and textures are kinds of their own.
bool SameKind(EMaterialPropertyType a, EMaterialPropertyType b) {
  auto four = [](EMaterialPropertyType t) {
    return t == EMaterialPropertyType::Color || t == EMaterialPropertyType::Vector;
  };
  return a == b || (four(a) && four(b));
}

// Words for the wrong-kind message that Slot logs.
const char* KindName(EMaterialPropertyType t) {
  switch (t) {
    case EMaterialPropertyType::Float:
      return "number";
    case EMaterialPropertyType::Color:
      return "colour";
    case EMaterialPropertyType::Vector:
      return "vector";
    case EMaterialPropertyType::Texture:
      return "texture";
  }
  return "value";
}

// One counter serves all materials and the error state. It starts at 1 while a material's
// _stateVersion starts at 0, so the first State() call builds the snapshot.
std::uint64_t NextVersion() {
  static std::uint64_t next = 0;
  return ++next;
}

}  // namespace

int Material::COLOR_ID() {
  // The name is looked up on the first call and the id kept for later ones.
  static const int id = Shader::PropertyToID("_Color");
  return id;
}

int Material::MAIN_TEX_ID() {
  static const int id = Shader::PropertyToID("_MainTex");
  return id;
}

// _shader is declared before _name, so it is already set when its name is read. The property block
// is still empty here, which makes ApplyDefaults take the shader's defaults throughout.
Material::Material(const Shader* shader)
    : _shader(OrStandard(shader)), _name(_shader->GetName()), _instanceId(NextMaterialId()) {
  ApplyDefaults();
  Touch();
}

// Anything that alters what State() returns must call this; without a new version the old snapshot
// would go on being drawn. A new name is not part of the snapshot and needs no call.
void Material::Touch() { _version = NextVersion(); }

// Textures are shared with the source, not duplicated. The lists of logged refusals and keywords
// start empty, so the copy reports its own mistakes once more, and its snapshot is built on
// demand.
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

// An unknown name still yields a material: the null shader goes on to the constructor, which falls
// back to "Standard" and logs that too.
std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
  const Shader* shader = Shader::Find(shaderName);
  if (!shader) Log::Error("no shader \"{}\"", shaderName);
  return std::make_shared<Material>(shader);
}

std::shared_ptr<Material> Material::Create(const Shader* shader) { return std::make_shared<Material>(shader); }
std::shared_ptr<Material> Material::Copy(const Material& source) { return std::make_shared<Material>(source); }

// One value per property of the shader, in its order; values of the same name and kind are kept.
void Material::ApplyDefaults() {
  // The new block is built on the side because Find still searches the old one in the loop below.
  std::vector<Property> values;
  values.reserve(_shader->Properties().size());
  for (const auto& d : _shader->Properties()) {
    const Property* old = Find(d.id);
    // The kept value takes the new shader's type: a colour (1, 0, 0, 1) survives as the vector (1,
    // 0, 0, 1), but a number does not become a colour and starts at the default.
    if (old && SameKind(old->type, d.type))
      values.push_back({d.id, d.type, old->value, old->texture});
    else
      values.push_back({d.id, d.type, d.value, nullptr});
  }
  _properties = std::move(values);
}

// The shader is replaced first because ApplyDefaults reads its property list. The name, override
// tags and render queue stay as they were.
void Material::SetShader(const Shader* shader) {
  if (!shader) {
    Log::Error("Material::SetShader: no shader given; \"{}\" keeps \"{}\"", _name, _shader->GetName());
    return;
  }
  _shader = shader;
  ApplyDefaults();
  std::erase_if(_keywords, [&](const std::string& k) { return shader->KeywordBit(k) < 0; });
  Touch();
}

// The pointer holds until ApplyDefaults replaces the block, so callers use it at once and do not
// store it.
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

// Remembers the id alone, not the reason: a name refused as missing stays silent if it is later
// refused for its kind, even after a change of shader.
void Material::RefuseOnce(int id, std::string_view why) {
  if (std::find(_refused.begin(), _refused.end(), id) != _refused.end()) return;
  _refused.push_back(id);
  Log::Error("material \"{}\": \"{}\" is refused: {}", _name, Shader::PropertyName(id), why);
}

// The gate for all value writes. The version moves before the caller stores the value, and also
// when the value turns out equal. Example: a texture set on "_Color" is logged as a colour, not a
// texture, and nothing changes.
Material::Property* Material::Slot(int id, EMaterialPropertyType type) {
  Property* p = Find(id);
  if (!p) {
    RefuseOnce(id, fmt::format("its shader \"{}\" has no such property", _shader->GetName()));
    return nullptr;
  }
  if (!SameKind(p->type, type)) {
    RefuseOnce(id, fmt::format("it is a {} of shader \"{}\", not a {}", KindName(p->type), _shader->GetName(),
                               KindName(type)));
    return nullptr;
  }
  Touch();
  return p;
}

bool Material::HasProperty(int id) const { return Find(id) != nullptr; }

void Material::SetFloat(int id, float value) {
  if (Property* p = Slot(id, EMaterialPropertyType::Float)) p->value = {value, 0, 0, 0};
}
// Reads the first component without checking the kind, so a colour gives its red; an unknown
// property gives 0.
float Material::GetFloat(int id) const {
  const Property* p = Find(id);
  return p ? p->value.x : 0.0f;
}
int Material::GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
int Material::GetInt(int id) const { return static_cast<int>(std::lround(GetFloat(id))); }

void Material::SetColor(int id, Color value) {
  if (Property* p = Slot(id, EMaterialPropertyType::Color)) p->value = {value.r, value.g, value.b, value.a};
}
Color Material::GetColor(int id) const {
  const Property* p = Find(id);
  return p ? Color(p->value.x, p->value.y, p->value.z, p->value.w) : Color(0, 0, 0, 0);
}

void Material::SetVector(int id, Vector4 value) {
  if (Property* p = Slot(id, EMaterialPropertyType::Vector)) p->value = value;
}
Vector4 Material::GetVector(int id) const {
  const Property* p = Find(id);
  return p ? p->value : Vector4();
}

void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
  if (Property* p = Slot(id, EMaterialPropertyType::Texture)) p->texture = std::move(texture);
}
std::shared_ptr<Texture> Material::GetTexture(int id) const {
  const Property* p = Find(id);
  return p ? p->texture : nullptr;
}

// The "_ST" vector holds the scale in x, y and the offset in z, w; the half not being set is read
// back and kept. With (2, 2, 0, 0) stored, the offset (0.5, 0) gives (2, 2, 0.5, 0). If the shader
// has no such vector, SetVector refuses the write.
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

// An undeclared keyword is stored all the same; that is what makes HasKeywordError true and
// State() choose the error shader. Enabling a keyword twice adds no duplicate, which lets
// DisableKeyword erase a single entry.
void Material::EnableKeyword(std::string_view keyword) {
  if (IsKeywordEnabled(keyword)) return;
  if (_shader->KeywordBit(keyword) < 0 &&
      std::find(_reportedKeywords.begin(), _reportedKeywords.end(), keyword) == _reportedKeywords.end()) {
    _reportedKeywords.emplace_back(keyword);
    Log::Error("material \"{}\": keyword \"{}\" is not one of shader \"{}\"; it draws with the error shader", _name,
               keyword, _shader->GetName());
  }
  _keywords.emplace_back(keyword);
  Touch();
}

bool Material::HasKeywordError() const {
  return std::any_of(_keywords.begin(), _keywords.end(),
                     [&](const std::string& k) { return _shader->KeywordBit(k) < 0; });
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

// An empty value removes the override, so a tag cannot be overridden with an empty string to hide
// the shader's own.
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

// Built on first use and not destroyed, so the reference stays valid through program exit. Its
// version comes from the shared counter and so differs from those the materials take.
const MaterialState& MaterialState::Error() {
  static const MaterialState* error = [] {
    auto* s = new MaterialState();
    s->shader = Shader::Error();
    s->version = NextVersion();
    return s;
  }();
  return *error;
}

namespace {

// Turns a pass's declared state into fixed values. A state value names a material property when
// its property id is 0 or more, and otherwise carries a constant.
PassState Resolve(const Material& m, const ShaderPass& pass) {
  auto value = [&](ShaderStateValue v) { return v.property >= 0 ? m.GetInt(v.property) : v.value; };
  auto factor = [&](ShaderStateValue v, EBlendFactor fallback) {
    int f = value(v);
    // A property can hold any number, so the range is checked before the cast: a source factor of
    // 11 becomes One, a destination factor of 11 becomes Zero.
    return f >= 0 && f <= 10 ? static_cast<EBlendFactor>(f) : fallback;
  };
  PassState s;
  s.srcBlend = factor(pass.srcBlend, EBlendFactor::One);
  s.dstBlend = factor(pass.dstBlend, EBlendFactor::Zero);
  s.zWrite = value(pass.zWrite) != 0;
  s.zTest = pass.zTest;
  int cull = value(pass.cull);
  s.cull = cull >= 0 && cull <= 2 ? static_cast<ECullMode>(cull) : ECullMode::Back;
  return s;
}

}  // namespace

// The reference is to the material's own snapshot, which a later call overwrites after a change.
const MaterialState& Material::State() const {
  if (_stateVersion == _version) return _state;
  MaterialState s;
  s.queue = GetRenderQueue();
  s.version = _version;
  // Checked before the keyword mask is built, because an undeclared keyword has a negative bit and
  // could not be shifted by. In this case the passes stay at their defaults and no values are
  // listed.
  if (HasKeywordError()) {
    s.shader = Shader::Error();
  } else {
    s.shader = _shader;
    // Keywords with bits 0 and 2 give the mask 5.
    for (const auto& k : _keywords) s.keywords |= 1u << _shader->KeywordBit(k);
    if (const ShaderPass* p = _shader->FindPass(EShaderPass::Forward)) s.forward = Resolve(*this, *p);
    if (const ShaderPass* p = _shader->FindPass(EShaderPass::ShadowCaster)) {
      s.castsShadows = true;
      s.shadowCaster = Resolve(*this, *p);
    }
    // The snapshot holds plain texture pointers; the property block owns the textures. After
    // SetTexture the old pointer may be gone, so State() is to be called again.
    s.values.reserve(_properties.size());
    for (const Property& p : _properties) s.values.push_back({p.id, p.type, p.value, p.texture.get()});
  }
  _state = std::move(s);
  _stateVersion = _version;
  return _state;
}

}  // namespace engine
