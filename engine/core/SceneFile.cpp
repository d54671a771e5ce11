#include "engine/core/SceneFile.h"

#include <fstream>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace engine {

using nlohmann::json;

namespace {

std::uint64_t Key(ObjectHandle h) { return (static_cast<std::uint64_t>(h.index) << 32) | h.generation; }

// Local ids of the objects and components of a tree being written.
struct IdMap {
  std::unordered_map<std::uint64_t, int> ids;
  int next = 1;
  int Assign(const Object& o) { return ids[Key(o.GetHandle())] = next++; }
  int Find(ObjectHandle h) const {
    auto it = ids.find(Key(h));
    return it == ids.end() ? 0 : it->second;
  }
};

json Floats(std::initializer_list<float> values) {
  json a = json::array();
  for (float v : values) a.push_back(v);
  return a;
}

float At(const json& a, std::size_t i, float fallback = 0.0f) {
  return a.is_array() && i < a.size() && a[i].is_number() ? a[i].get<float>() : fallback;
}

Color ParseColor(const json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) throw std::runtime_error("colour \"" + j.get<std::string>() + "\" is not #RRGGBB[AA]");
    auto byte = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    return {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
  }
  return {At(j, 0), At(j, 1), At(j, 2), At(j, 3, 1.0f)};
}

class Writer final : public FieldVisitor {
 public:
  Writer(json& root, const IdMap* ids) : _ids(ids) { _stack.push_back(&root); }
  bool IsReading() const override { return false; }

 protected:
  void Put(const char* name, json value) {
    json& top = *_stack.back();
    if (name)
      top[name] = std::move(value);
    else
      top.push_back(std::move(value));
  }
  void Visit(const char* n, bool& v) override { Put(n, v); }
  void Visit(const char* n, std::int64_t& v) override { Put(n, v); }
  void Visit(const char* n, float& v) override { Put(n, v); }
  void Visit(const char* n, double& v) override { Put(n, v); }
  void Visit(const char* n, std::string& v) override { Put(n, v); }
  void Visit(const char* n, Vector2& v) override { Put(n, Floats({v.x, v.y})); }
  void Visit(const char* n, Vector3& v) override { Put(n, Floats({v.x, v.y, v.z})); }
  void Visit(const char* n, Vector4& v) override { Put(n, Floats({v.x, v.y, v.z, v.w})); }
  void Visit(const char* n, Vector2Int& v) override { Put(n, json::array({v.x, v.y})); }
  void Visit(const char* n, Vector3Int& v) override { Put(n, json::array({v.x, v.y, v.z})); }
  void Visit(const char* n, Quaternion& v) override { Put(n, Floats({v.x, v.y, v.z, v.w})); }
  void Visit(const char* n, Color& v) override { Put(n, Floats({v.r, v.g, v.b, v.a})); }
  void Visit(const char* n, Rect& v) override { Put(n, Floats({v.x, v.y, v.width, v.height})); }
  void Visit(const char* n, Bounds& v) override {
    Vector3 s = v.Size();
    Put(n, Floats({v.center.x, v.center.y, v.center.z, s.x, s.y, s.z}));
  }
  void VisitRef(const char* n, ObjectHandle& handle, const TypeInfo&) override {
    ObjectHandle h = handle;
    // A transform is written as its object: the document has no id of its own for it.
    if (auto* t = dynamic_cast<Transform*>(Object::FromHandle(h))) h = t->GetSceneObject().GetHandle();
    if (!Object::FromHandle(h)) {
      Put(n, nullptr);
    } else if (int id = _ids ? _ids->Find(h) : 0) {
      Put(n, json{{"ref", id}});
    } else {
      Put(n, json{{"handle", json::array({h.index, h.generation})}});
    }
  }
  bool BeginArray(const char* n, std::size_t&) override { return Begin(n, json::array()); }
  void EndArray() override { _stack.pop_back(); }
  bool BeginObject(const char* n) override { return Begin(n, json::object()); }
  void EndObject() override { _stack.pop_back(); }

 private:
  bool Begin(const char* n, json empty) {
    json& top = *_stack.back();
    if (n) {
      top[n] = std::move(empty);
      _stack.push_back(&top[n]);
    } else {
      top.push_back(std::move(empty));
      _stack.push_back(&top.back());
    }
    return true;
  }
  const IdMap* _ids;
  std::vector<json*> _stack;
};

// Resolves document ids to the objects built from them.
using Resolver = std::unordered_map<int, ObjectHandle>;

class Reader final : public FieldVisitor {
 public:
  Reader(const json& root, const Resolver* resolver) : _resolver(resolver) { _stack.push_back({&root, 0}); }
  bool IsReading() const override { return true; }

 protected:
  const json* Get(const char* name) {
    Frame& top = _stack.back();
    if (name) {
      if (!top.node->is_object()) return nullptr;
      auto it = top.node->find(name);
      return it == top.node->end() || it->is_null() ? (it == top.node->end() ? nullptr : &*it) : &*it;
    }
    if (!top.node->is_array() || top.index >= top.node->size()) return nullptr;
    return &(*top.node)[top.index++];
  }
  template <typename T>
  void Number(const char* n, T& v) {
    if (const json* j = Get(n); j && (j->is_number() || j->is_boolean())) v = j->get<T>();
  }
  void Visit(const char* n, bool& v) override {
    if (const json* j = Get(n); j && (j->is_boolean() || j->is_number())) v = j->is_boolean() ? j->get<bool>() : j->get<int>() != 0;
  }
  void Visit(const char* n, std::int64_t& v) override { Number(n, v); }
  void Visit(const char* n, float& v) override { Number(n, v); }
  void Visit(const char* n, double& v) override { Number(n, v); }
  void Visit(const char* n, std::string& v) override {
    if (const json* j = Get(n); j && j->is_string()) v = j->get<std::string>();
  }
  void Visit(const char* n, Vector2& v) override {
    if (const json* j = Get(n); j && j->is_array()) v = {At(*j, 0), At(*j, 1)};
  }
  void Visit(const char* n, Vector3& v) override {
    if (const json* j = Get(n); j && j->is_array()) v = {At(*j, 0), At(*j, 1), At(*j, 2)};
  }
  void Visit(const char* n, Vector4& v) override {
    if (const json* j = Get(n); j && j->is_array()) v = {At(*j, 0), At(*j, 1), At(*j, 2), At(*j, 3)};
  }
  void Visit(const char* n, Vector2Int& v) override {
    if (const json* j = Get(n); j && j->is_array()) v = {static_cast<int>(At(*j, 0)), static_cast<int>(At(*j, 1))};
  }
  void Visit(const char* n, Vector3Int& v) override {
    if (const json* j = Get(n); j && j->is_array())
      v = {static_cast<int>(At(*j, 0)), static_cast<int>(At(*j, 1)), static_cast<int>(At(*j, 2))};
  }
  void Visit(const char* n, Quaternion& v) override {
    if (const json* j = Get(n); j && j->is_array()) v = Quaternion(At(*j, 0), At(*j, 1), At(*j, 2), At(*j, 3, 1.0f)).Normalized();
  }
  void Visit(const char* n, Color& v) override {
    if (const json* j = Get(n); j && (j->is_array() || j->is_string())) v = ParseColor(*j);
  }
  void Visit(const char* n, Rect& v) override {
    if (const json* j = Get(n); j && j->is_array()) v = {At(*j, 0), At(*j, 1), At(*j, 2), At(*j, 3)};
  }
  void Visit(const char* n, Bounds& v) override {
    if (const json* j = Get(n); j && j->is_array()) v = Bounds({At(*j, 0), At(*j, 1), At(*j, 2)}, {At(*j, 3), At(*j, 4), At(*j, 5)});
  }
  void VisitRef(const char* n, ObjectHandle& h, const TypeInfo& type) override {
    const json* j = Get(n);
    if (!j) return;
    h = {};
    if (j->is_null()) return;
    if (j->contains("ref") && _resolver) {
      auto it = _resolver->find((*j)["ref"].get<int>());
      if (it != _resolver->end()) h = it->second;
    } else if (j->contains("handle")) {
      h = {(*j)["handle"][0].get<std::uint32_t>(), (*j)["handle"][1].get<std::uint32_t>()};
    }
    // An object given where a component is wanted means its component of that type, and back.
    Object* target = Object::FromHandle(h);
    if (auto* so = dynamic_cast<SceneObject*>(target); so && &type != &SceneObject::StaticType()) {
      Component* c = so->GetComponent(type);
      h = c ? c->GetHandle() : ObjectHandle{};
    } else if (auto* c = dynamic_cast<Component*>(target); c && &type == &SceneObject::StaticType()) {
      h = c->GetSceneObject().GetHandle();
    }
  }
  bool BeginArray(const char* n, std::size_t& size) override {
    const json* j = Get(n);
    if (!j || !j->is_array()) return false;
    size = j->size();
    _stack.push_back({j, 0});
    return true;
  }
  void EndArray() override { _stack.pop_back(); }
  bool BeginObject(const char* n) override {
    const json* j = Get(n);
    if (!j || !j->is_object()) return false;
    _stack.push_back({j, 0});
    return true;
  }
  void EndObject() override { _stack.pop_back(); }

 private:
  struct Frame {
    const json* node;
    std::size_t index;
  };
  const Resolver* _resolver;
  std::vector<Frame> _stack;
};

void AssignIds(const SceneObject& o, IdMap& ids) {
  ids.Assign(o);
  for (const auto& c : o.Components()) ids.Assign(*c);
  for (const auto& child : o.Children()) AssignIds(*child, ids);
}

json WriteObject(const SceneObject& o, const IdMap& ids) {
  json j;
  j["name"] = o.GetName();
  j["id"] = ids.Find(o.GetHandle());
  if (o.GetLayer() != 0) j["layer"] = o.GetLayer();
  if (o.GetTag() != SceneObject::UNTAGGED) j["tag"] = o.GetTag();
  if (!o.ActiveSelf()) j["active"] = false;
  json comps = json::array();
  for (const auto& c : o.Components()) {
    json fields = json::object();
    Writer w(fields, &ids);
    c->Fields(w);
    if (c.get() == &o.GetTransform()) {
      j["transform"] = fields;
      continue;
    }
    json cj{{"type", c->GetType().Name()}, {"id", ids.Find(c->GetHandle())}};
    if (!c->IsEnabled()) cj["enabled"] = false;
    if (!fields.empty()) cj["fields"] = std::move(fields);
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  if (!o.Children().empty()) {
    json kids = json::array();
    for (const auto& child : o.Children()) kids.push_back(WriteObject(*child, ids));
    j["children"] = std::move(kids);
  }
  return j;
}

struct Pending {
  Component* component;
  const json* fields;
};

bool g_skipUnknownTypes = false;

// Phase one: objects and components, without fields. Throws on a malformed document.
SceneObject* CreateObject(const json& j, Scene& scene, Transform* parent, Resolver& ids, std::vector<Pending>& pending) {
  if (!j.is_object()) throw std::runtime_error("an object entry is not a JSON object");
  SceneObject* o = parent ? SceneObject::Create(j.value("name", std::string("SceneObject")), parent)
                          : SceneObject::Create(j.value("name", std::string("SceneObject")), scene);
  if (j.contains("id")) ids[j["id"].get<int>()] = o->GetHandle();
  if (j.contains("layer")) {
    if (j["layer"].is_string()) {
      int layer = Layers::NameToLayer(j["layer"].get<std::string>());
      if (layer < 0) throw std::runtime_error("unknown layer \"" + j["layer"].get<std::string>() + "\"");
      o->SetLayer(layer);
    } else {
      o->SetLayer(j["layer"].get<int>());
    }
  }
  if (j.contains("tag")) o->SetTag(j["tag"].get<std::string>());
  if (j.contains("active")) o->SetActive(j["active"].get<bool>());
  if (j.contains("transform")) pending.push_back({&o->GetTransform(), &j["transform"]});
  if (j.contains("components")) {
    for (const json& cj : j["components"]) {
      std::string typeName = cj.at("type").get<std::string>();
      const TypeInfo* type = TypeRegistry::Find(typeName);
      if (!type && g_skipUnknownTypes) {
        Log::Warning("component type \"{}\" on \"{}\" skipped: not known to this program", typeName, o->GetName());
        continue;
      }
      if (!type) throw std::runtime_error("unknown component type \"" + typeName + "\"");
      Component* c = o->AddComponent(*type);
      if (!c) throw std::runtime_error("component type \"" + typeName + "\" cannot be created");
      if (cj.contains("enabled")) c->SetEnabled(cj["enabled"].get<bool>());
      if (cj.contains("id")) ids[cj["id"].get<int>()] = c->GetHandle();
      if (cj.contains("fields")) pending.push_back({c, &cj["fields"]});
    }
  }
  if (j.contains("children"))
    for (const json& child : j["children"]) CreateObject(child, scene, &o->GetTransform(), ids, pending);
  return o;
}

void ApplyFields(const std::vector<Pending>& pending, const Resolver& ids) {
  for (const Pending& p : pending) {
    Reader r(*p.fields, &ids);
    p.component->Fields(r);
    if (auto* t = dynamic_cast<Transform*>(p.component); t && p.fields->contains("localEulerAngles")) {
      const json& e = (*p.fields)["localEulerAngles"];
      t->SetLocalEulerAngles({At(e, 0), At(e, 1), At(e, 2)});
    }
  }
}

// Builds trees with the lifecycle held back, then activates them; on error removes what was built.
std::vector<SceneObject*> BuildAll(const json& objects, Scene& scene, Transform* parent) {
  Resolver ids;
  std::vector<Pending> pending;
  std::vector<ObjectHandle> built;
  Lifecycle::Suspend();
  try {
    for (const json& j : objects) built.push_back(CreateObject(j, scene, parent, ids, pending)->GetHandle());
    ApplyFields(pending, ids);
  } catch (...) {
    for (ObjectHandle h : built)
      if (auto* o = dynamic_cast<SceneObject*>(Object::FromHandle(h))) Lifecycle::DestroyImmediate(*o);
    Lifecycle::Resume();
    throw;
  }
  Lifecycle::Resume();
  std::vector<SceneObject*> roots;
  for (ObjectHandle h : built)
    if (auto* o = dynamic_cast<SceneObject*>(Object::FromHandle(h))) roots.push_back(o);
  for (SceneObject* o : roots) Lifecycle::ActivateTree(*o);
  return roots;
}

}  // namespace

void SceneFile::SetSkipUnknownTypes(bool skip) { g_skipUnknownTypes = skip; }

bool SceneFile::Load(Scene& scene, const json& document) {
  try {
    if (!document.is_object()) throw std::runtime_error("a scene document is a JSON object");
    static const json EMPTY = json::array();
    const json& objects = document.contains("objects") ? document["objects"] : EMPTY;
    if (!objects.is_array()) throw std::runtime_error("\"objects\" is not an array");
    BuildAll(objects, scene, nullptr);
    return true;
  } catch (const std::exception& e) {
    Log::Error("scene \"{}\" not loaded: {}", scene.GetName(), e.what());
    return false;
  }
}

bool SceneFile::LoadFile(Scene& scene, const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) {
    Log::Error("scene file {} cannot be opened", path.string());
    return false;
  }
  json document = json::parse(in, nullptr, false);
  if (document.is_discarded()) {
    Log::Error("scene file {} is not valid JSON", path.string());
    return false;
  }
  return Load(scene, document);
}

json SceneFile::Save(const Scene& scene) {
  IdMap ids;
  for (const auto& r : scene.Roots()) AssignIds(*r, ids);
  json objects = json::array();
  for (const auto& r : scene.Roots()) objects.push_back(WriteObject(*r, ids));
  return json{{"name", scene.GetName()}, {"objects", std::move(objects)}};
}

json SceneFile::SaveTree(const SceneObject& root) {
  IdMap ids;
  AssignIds(root, ids);
  return WriteObject(root, ids);
}

SceneObject* SceneFile::BuildTree(const json& tree, Scene& scene, Transform* parent) {
  try {
    auto roots = BuildAll(json::array({tree}), scene, parent);
    return roots.empty() ? nullptr : roots.front();
  } catch (const std::exception& e) {
    Log::Error("object tree not built: {}", e.what());
    return nullptr;
  }
}

json SceneFile::SaveFields(Component& component) {
  json fields = json::object();
  Writer w(fields, nullptr);
  component.Fields(w);
  return fields;
}

void SceneFile::LoadFields(Component& component, const json& fields) {
  try {
    Reader r(fields, nullptr);
    component.Fields(r);
  } catch (const std::exception& e) {
    Log::Error("fields of {} on \"{}\" not read: {}", component.GetType().Name(), component.GetName(), e.what());
  }
}

bool CopyFields(Component& target, const Component& other) {
  if (&target.GetType() != &other.GetType() || typeid(target) != typeid(other)) return false;
  SceneFile::LoadFields(target, SceneFile::SaveFields(const_cast<Component&>(other)));
  return true;
}

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
  Scene* scene = parent ? parent->GetSceneObject().GetScene() : SceneManager::GetActiveScene();
  if (!scene) scene = original.GetScene();
  json tree = SceneFile::SaveTree(original);
  if (!parent) {
    // A root copy keeps the original's world pose.
    const Transform& t = original.GetTransform();
    Vector3 p = t.GetPosition();
    Quaternion q = t.GetRotation();
    Vector3 s = t.GetLossyScale();
    tree["transform"]["localPosition"] = Floats({p.x, p.y, p.z});
    tree["transform"]["localRotation"] = Floats({q.x, q.y, q.z, q.w});
    tree["transform"]["localScale"] = Floats({s.x, s.y, s.z});
  }
  SceneObject* copy = SceneFile::BuildTree(tree, *scene, parent);
  if (copy) copy->SetName(original.GetName() + "(Clone)");
  return copy;
}

namespace {
// Places the root of a tree document at a world pose before it is built, so that its components
// see that pose from their first call on.
void SetPose(json& tree, Vector3 position, Quaternion rotation, const Transform* parent) {
  json& t = tree["transform"];
  if (t.is_object()) t.erase("localEulerAngles");
  Vector3 lp = parent ? parent->InverseTransformPoint(position) : position;
  Quaternion lq = parent ? Quaternion::Inverse(parent->GetRotation()) * rotation : rotation;
  t["localPosition"] = Floats({lp.x, lp.y, lp.z});
  t["localRotation"] = Floats({lq.x, lq.y, lq.z, lq.w});
}
}  // namespace

SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  Scene* scene = parent ? parent->GetSceneObject().GetScene() : SceneManager::GetActiveScene();
  if (!scene) scene = original.GetScene();
  json tree = SceneFile::SaveTree(original);
  SetPose(tree, position, rotation, parent);
  SceneObject* copy = SceneFile::BuildTree(tree, *scene, parent);
  if (copy) copy->SetName(original.GetName() + "(Clone)");
  return copy;
}

namespace {
struct TemplateCache {
  std::filesystem::path folder;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> loaded;
};
TemplateCache& Cache() {
  static TemplateCache c;
  return c;
}
}  // namespace

void Template::SetTemplateFolder(std::filesystem::path folder) { Cache().folder = std::move(folder); }
void Template::ClearCache() { Cache().loaded.clear(); }

std::shared_ptr<const Template> Template::FromJson(std::string name, json tree) {
  auto t = std::make_shared<Template>();
  t->_name = std::move(name);
  t->_tree = std::move(tree);
  return t;
}

std::shared_ptr<const Template> Template::Load(std::string_view name) {
  TemplateCache& c = Cache();
  if (auto it = c.loaded.find(name); it != c.loaded.end()) return it->second;
  std::filesystem::path folder = c.folder.empty() ? Assets::Root() / "templates" : c.folder;
  std::filesystem::path path = folder / (std::string(name) + ".json");
  std::ifstream in(path);
  if (!in) {
    Log::Error("template {} not found at {}", name, path.string());
    return nullptr;
  }
  json tree = json::parse(in, nullptr, false);
  if (tree.is_discarded() || !tree.is_object()) {
    Log::Error("template file {} is not a JSON object", path.string());
    return nullptr;
  }
  auto t = FromJson(std::string(name), std::move(tree));
  c.loaded.emplace(std::string(name), t);
  return t;
}

SceneObject* Template::Instantiate(Transform* parent) const {
  Scene* scene = parent ? parent->GetSceneObject().GetScene() : SceneManager::GetActiveScene();
  if (!scene) scene = &SceneManager::CreateScene("Untitled");
  return SceneFile::BuildTree(_tree, *scene, parent);
}

SceneObject* Template::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const {
  Scene* scene = parent ? parent->GetSceneObject().GetScene() : SceneManager::GetActiveScene();
  if (!scene) scene = &SceneManager::CreateScene("Untitled");
  json tree = _tree;
  SetPose(tree, position, rotation, parent);
  return SceneFile::BuildTree(tree, *scene, parent);
}

}  // namespace engine
