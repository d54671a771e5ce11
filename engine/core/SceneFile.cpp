/*
 * Turns trees of scene objects into JSON and back, and copies live trees without going through
 * text. Both ways run a component's own Fields declaration with a different visitor: Writer and
 * Reader for JSON, Recorder and Player for typed records. Building goes in two passes while the
 * lifecycle is suspended: objects and components first, so that ids have handles, then fields, so
 * that a reference may point forward in the tree; activation follows. Inside a tree references are
 * local ids counted from 1, with 0 meaning "not in this tree". Copying a live object compiles a
 * Prototype each time, while a Template compiles one per world and keeps it.
 */
#include "engine/core/SceneFile.h"

#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/AssetCache.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

namespace {

// Index in the high half, generation in the low half: index 2 with generation 5 gives 0x200000005.
// Two handles share a key just when both parts are equal, so a reused slot with a new generation
// is a different key.
std::uint64_t Key(ObjectHandle h) { return (static_cast<std::uint64_t>(h.index) << 32) | h.generation; }

// Local ids of the objects and components of a tree being written or compiled.
struct IdMap {
  std::unordered_map<std::uint64_t, int> ids;
  // Counting starts at 1 because Find returns 0 for an object without an id. After the last Assign
  // this is one more than the highest id given, which Prototype uses as a table size.
  int next = 1;
  // Call it once per object: a second call would give the same object a new number, and ids
  // already written would no longer match.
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

// Lenient read of one element: a missing or non-numeric element, or one beyond float range such as
// 1e39, gives the fallback. The range is tested before the cast because converting a double that a
// float cannot represent is undefined; a NaN fails the comparison and gives the fallback too.
float At(const json& a, std::size_t i, float fallback = 0.0f) {
  if (!a.is_array() || i >= a.size() || !a[i].is_number()) return fallback;
  double d = a[i].get<double>();
  return std::fabs(d) <= FLT_MAX ? static_cast<float>(d) : fallback;
}

// A JSON number as an integer, or none when it is not a number or lies outside the 64-bit range.
std::optional<std::int64_t> IntegerOf(const json& j) {
  // Tested first, since the library also answers true to is_number_integer for unsigned values,
  // and one above INT64_MAX would then turn negative.
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (j.is_number_integer()) return j.get<std::int64_t>();
  if (j.is_number_float()) {
    double d = j.get<double>();
    // 2^63 is exactly representable; every double below it converts.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<std::int64_t>(d);
  }
  // Booleans count as 1 and 0 here; callers that do not want them must check the kind themselves,
  // as VisitRef does.
  if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
  return std::nullopt;
}

// Text for error messages. Arrays and objects are only named, so a message stays short however
// large the value is.
std::string Shown(const json& j) {
  if (j.is_number() || j.is_boolean() || j.is_null()) return j.dump();
  if (j.is_string()) return "\"" + j.get<std::string>() + "\"";
  return j.is_array() ? "an array" : "an object";
}

// An int key of an object entry (ids, layers); throws when it is not an integer of int's range.
std::optional<int> IntKey(const json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  // A missing key and an explicit null both mean "not given", and the caller then leaves the
  // default alone.
  if (it == j.end() || it->is_null()) return std::nullopt;
  auto v = IntegerOf(*it);
  if (!v || *v < INT32_MIN || *v > INT32_MAX)
    throw std::runtime_error(where + ": \"" + key + "\" " + Shown(*it) + " is not an integer");
  return static_cast<int>(*v);
}

// Numbers are taken as flags too, with anything but 0 as true. Null or a missing key gives none,
// and any other kind throws, which fails the build of the whole tree.
std::optional<bool> FlagKey(const json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0.0;
  throw std::runtime_error(where + ": \"" + key + "\" " + Shown(*it) + " is not true or false");
}

// Takes "#RRGGBB", "#RRGGBBAA" (the # may be left out) or an array of numbers. "#FF8000" gives red
// 1, green 128/255 or about 0.502, blue 0 and alpha 1. Any other text throws.
Color ParseColor(const json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    // Length and digits are checked before the conversion, so substr and stoi below cannot throw.
    bool hex = (s.size() == 6 || s.size() == 8) && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (!hex) throw std::runtime_error("colour \"" + j.get<std::string>() + "\" is not #RRGGBB[AA]");
    auto byte = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    return {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
  }
  // At copes with short arrays and with values that are no arrays at all: missing channels become
  // 0 and a missing alpha 1, so [1, 0.5] is (1, 0.5, 0, 1).
  return {At(j, 0), At(j, 1), At(j, 2), At(j, 3, 1.0f)};
}

// ---------------------------------------------------------------------------------------------
// JSON documents

class Writer final : public FieldVisitor {
 public:
  // The document passed in must outlive the writer, which keeps a pointer to it as the bottom of
  // the stack. It has to be an object when the fields written at top level have names. Without
  // ids, live references are written as handles.
  Writer(json& root, const IdMap* ids) : _ids(ids) { _stack.push_back(&root); }
  bool IsReading() const override { return false; }

 protected:
  // Adds a value to the innermost open container. A null name means the container is an array and
  // the value its next element, the convention the visitors here share.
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
  // Six numbers, centre first and then the full size, the order in which Reader passes them to the
  // Bounds constructor.
  void Visit(const char* n, Bounds& v) override {
    Vector3 s = v.Size();
    Put(n, Floats({v.center.x, v.center.y, v.center.z, s.x, s.y, s.z}));
  }
  // A value without a name in the table is written as its number. Reader takes a number where it
  // expects a name, so such a value survives saving and loading.
  void VisitEnum(const char* n, std::int64_t& v, const EnumTable& names) override {
    if (const char* name = names.NameOf(v))
      Put(n, name);
    else
      Put(n, v);
  }
  // An empty path is written as null, which Reader turns back into an empty path.
  void VisitAsset(const char* n, std::string& path) override {
    if (path.empty())
      Put(n, nullptr);
    else
      Put(n, path);
  }
  // Three forms: null for a target that no longer exists, {"ref": id} for one inside the tree, and
  // {"handle": [index, generation]} for a live one outside it. The last names an object of the
  // running process, not something in the document.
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
  // The element count is not needed, as a JSON array grows with each Put.
  bool BeginArray(const char* n, std::size_t&) override { return Begin(n, json::array()); }
  void EndArray() override { _stack.pop_back(); }
  bool BeginObject(const char* n) override { return Begin(n, json::object()); }
  void EndObject() override { _stack.pop_back(); }

 private:
  // The empty container is stored in its parent first, and then the address of the stored one is
  // pushed; the address of the local value would dangle. Returning true makes the declaration go
  // on to write the contents, and each Begin needs its matching End.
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
  // Open containers, outermost first. The pointers stay valid because only the top one is written
  // to: a parent array cannot grow, and so move its elements, while one of its elements is open.
  std::vector<json*> _stack;
};

// Resolves document ids to the objects built from them.
using Resolver = std::unordered_map<int, ObjectHandle>;

// An object given where a component is wanted means its component of that type, and back.
ObjectHandle Retarget(ObjectHandle h, const TypeInfo& type) {
  // A dead handle fails both casts and comes back unchanged, and so does a component given where a
  // component is wanted. Types are compared by address, so each type needs a single TypeInfo.
  Object* target = Object::FromHandle(h);
  if (auto* so = dynamic_cast<SceneObject*>(target); so && &type != &SceneObject::StaticType()) {
    // This also undoes what Writer does to transforms: a transform is written as its object's id,
    // and a field of transform type gets the object's transform back here. An object without such
    // a component gives none.
    Component* c = so->GetComponent(type);
    return c ? c->GetHandle() : ObjectHandle{};
  }
  if (auto* c = dynamic_cast<Component*>(target); c && &type == &SceneObject::StaticType())
    return c->GetSceneObject().GetHandle();
  return h;
}

// Reads fields from JSON. A value of the wrong kind is ignored (the field keeps its value); a value
// of the right kind that the field cannot hold (out of range, an unknown name, a broken reference)
// is refused with an error naming the component and the field.
class Reader final : public FieldVisitor {
 public:
  // The JSON and the resolver are held by pointer and must outlive the reader. `where` goes in
  // front of error messages.
  Reader(const json& root, const Resolver* resolver, std::string where = {})
      : _resolver(resolver), _where(std::move(where)) {
    _stack.push_back({&root, 0, nullptr});
  }
  bool IsReading() const override { return true; }

 protected:
  // A name looks up a key and moves nothing. A null name takes the next array element and
  // advances, even if the caller then rejects its kind, so one bad element does not shift those
  // after it.
  const json* Get(const char* name) {
    Frame& top = _stack.back();
    _last = name;
    if (name) {
      if (!top.node->is_object()) return nullptr;
      auto it = top.node->find(name);
      return it == top.node->end() ? nullptr : &*it;
    }
    if (!top.node->is_array() || top.index >= top.node->size()) return nullptr;
    _lastIndex = top.index;
    return &(*top.node)[top.index++];
  }
  // Builds the dotted path for messages. A field "speed" in an object inside the array "items"
  // shows as "items[].speed", while the third element itself shows as "items[2]". The loop starts
  // at 1 because the root frame has no name.
  std::string FieldPath(const char* name) const {
    std::string path;
    for (std::size_t i = 1; i < _stack.size(); ++i)
      path += _stack[i].name ? (path.empty() ? "" : ".") + std::string(_stack[i].name) : "[]";
    if (name)
      path += (path.empty() ? "" : ".") + std::string(name);
    else
      path += "[" + std::to_string(_lastIndex) + "]";
    return path;
  }
  void Refuse(const char* name, const std::string& why) override {
    Log::Error("{}field \"{}\": {}; the field keeps its value", _where.empty() ? "" : _where + ": ", FieldPath(name),
               why);
  }
  std::string Describe(const char* name) const override {
    return fmt::format("{}field \"{}\"", _where.empty() ? "" : _where + ", ", FieldPath(name));
  }
  // All `count` numbers of an array, each in float range; else refused.
  bool FloatArray(const char* n, const json& j, float* out, std::size_t count, const float* fallback) {
    // Elements that are missing or not numbers take the fallback, and surplus ones are ignored:
    // [1, 2] read for three floats gives 1, 2, 0. On a refusal `out` is partly filled, so callers
    // pass a temporary and assign only on success.
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = fallback ? fallback[i] : 0.0f;
      if (i >= j.size() || !j[i].is_number()) continue;
      double d = j[i].get<double>();
      // Written as a negated comparison so that NaN is refused as well.
      if (!(std::fabs(d) <= FLT_MAX)) {
        Refuse(n, fmt::format("element {} ({}) is outside the range of a float", i, j[i].dump()));
        return false;
      }
      out[i] = static_cast<float>(d);
    }
    return true;
  }
  // Works like FloatArray with 0 as the fallback. Fractions are cut by IntegerOf, so [1.9] gives 1
  // for its first element.
  bool IntArray(const char* n, const json& j, int* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = 0;
      if (i >= j.size() || !j[i].is_number()) continue;
      auto v = IntegerOf(j[i]);
      if (!v || *v < INT32_MIN || *v > INT32_MAX) {
        Refuse(n, fmt::format("element {} ({}) is outside the range of an int", i, j[i].dump()));
        return false;
      }
      out[i] = static_cast<int>(*v);
    }
    return true;
  }
  void Visit(const char* n, bool& v) override {
    if (const json* j = Get(n); j && (j->is_boolean() || j->is_number()))
      v = j->is_boolean() ? j->get<bool>() : j->get<double>() != 0.0;
  }
  void Visit(const char* n, std::int64_t& v) override {
    const json* j = Get(n);
    // A value of another kind is passed over in silence; only a number that does not fit is
    // reported below.
    if (!j || !(j->is_number() || j->is_boolean())) return;
    if (auto i = IntegerOf(*j))
      v = *i;
    else
      Refuse(n, j->dump() + " is outside the range of an integer");
  }
  void Visit(const char* n, float& v) override {
    const json* j = Get(n);
    if (!j || !(j->is_number() || j->is_boolean())) return;
    // Booleans are converted by hand because the library's get<double> throws on them.
    double d = j->is_boolean() ? (j->get<bool>() ? 1.0 : 0.0) : j->get<double>();
    if (std::fabs(d) <= FLT_MAX)
      v = static_cast<float>(d);
    else
      Refuse(n, j->dump() + " is outside the range of a float");
  }
  void Visit(const char* n, double& v) override {
    if (const json* j = Get(n); j && j->is_number())
      v = j->get<double>();
    else if (j && j->is_boolean())
      v = j->get<bool>() ? 1.0 : 0.0;
  }
  void Visit(const char* n, std::string& v) override {
    if (const json* j = Get(n); j && j->is_string()) v = j->get<std::string>();
  }
  // Common path for types made of N floats: the numbers go to a local array, and `make` builds the
  // new value only once they have all been accepted, so a refused array never leaves a
  // half-changed field. An empty `fallback` list means zeros.
  template <typename V, std::size_t N>
  void Floats(const char* n, V& v, std::array<float, N> fallback, V (*make)(const float*)) {
    const json* j = Get(n);
    if (!j || !j->is_array()) return;
    float f[N];
    if (FloatArray(n, *j, f, N, fallback.data())) v = make(f);
  }
  void Visit(const char* n, Vector2& v) override {
    Floats<Vector2, 2>(n, v, {}, [](const float* f) { return Vector2{f[0], f[1]}; });
  }
  void Visit(const char* n, Vector3& v) override {
    Floats<Vector3, 3>(n, v, {}, [](const float* f) { return Vector3{f[0], f[1], f[2]}; });
  }
  void Visit(const char* n, Vector4& v) override {
    Floats<Vector4, 4>(n, v, {}, [](const float* f) { return Vector4{f[0], f[1], f[2], f[3]}; });
  }
  void Visit(const char* n, Vector2Int& v) override {
    int i[2];
    if (const json* j = Get(n); j && j->is_array() && IntArray(n, *j, i, 2)) v = {i[0], i[1]};
  }
  void Visit(const char* n, Vector3Int& v) override {
    int i[3];
    if (const json* j = Get(n); j && j->is_array() && IntArray(n, *j, i, 3)) v = {i[0], i[1], i[2]};
  }
  void Visit(const char* n, Quaternion& v) override {
    // A missing w reads as 1, so an empty array gives the identity rotation. Normalizing lets a
    // document hold a rotation that is not of unit length: [0, 0, 0, 2] becomes (0, 0, 0, 1).
    Floats<Quaternion, 4>(n, v, {0.0f, 0.0f, 0.0f, 1.0f},
                          [](const float* f) { return Quaternion(f[0], f[1], f[2], f[3]).Normalized(); });
  }
  void Visit(const char* n, Color& v) override {
    const json* j = Get(n);
    if (j && j->is_string()) v = ParseColor(*j);
    if (j && j->is_array()) {
      float f[4];
      const float fallback[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      if (FloatArray(n, *j, f, 4, fallback)) v = {f[0], f[1], f[2], f[3]};
    }
  }
  void Visit(const char* n, Rect& v) override {
    Floats<Rect, 4>(n, v, {}, [](const float* f) { return Rect{f[0], f[1], f[2], f[3]}; });
  }
  void Visit(const char* n, Bounds& v) override {
    Floats<Bounds, 6>(n, v, {}, [](const float* f) { return Bounds({f[0], f[1], f[2]}, {f[3], f[4], f[5]}); });
  }
  void VisitEnum(const char* n, std::int64_t& v, const EnumTable& names) override {
    const json* j = Get(n);
    // Anything but a text is read as an integer, which covers the number Writer puts down for a
    // value without a name.
    if (!j || !j->is_string()) {
      if (j) {
        // Get has advanced only for an unnamed element, and by exactly one, so the index is at
        // least 1 here and stepping back cannot wrap. A named field is simply looked up again.
        _stack.back().index -= n ? 0 : 1;  // read the same element again as a number
        Visit(n, v);
      }
      return;
    }
    if (auto value = names.ValueOf(j->get_ref<const std::string&>()))
      v = *value;
    else
      Refuse(n,
             fmt::format("\"{}\" is not a {} ({})", j->get_ref<const std::string&>(), names.TypeName(), names.List()));
  }
  // Accepts null for no asset, a plain path, or an object holding the path under "asset". A
  // missing key leaves the path as it is.
  void VisitAsset(const char* n, std::string& path) override {
    const json* j = Get(n);
    if (!j) return;
    if (j->is_null())
      path.clear();
    else if (j->is_string())
      path = j->get<std::string>();
    else if (j->is_object() && j->contains("asset") && (*j)["asset"].is_string())
      path = (*j)["asset"].get<std::string>();
    else
      Refuse(n, Shown(*j) + " is not an asset path");
  }
  void VisitRef(const char* n, ObjectHandle& h, const TypeInfo& type) override {
    const json* j = Get(n);
    if (!j) return;
    // From here on the key is present, so the old reference is dropped. Null, or an object with
    // neither "ref" nor "handle", reads as no reference, whereas a missing key has already
    // returned and keeps the old one.
    h = {};
    if (!j->is_object()) return;
    if (auto it = j->find("ref"); it != j->end()) {
      auto id = IntegerOf(*it);
      // The separate is_number test keeps out booleans, which IntegerOf would turn into the ids 1
      // and 0.
      if (!it->is_number() || !id || *id < INT32_MIN || *id > INT32_MAX) {
        Refuse(n, "reference " + Shown(*it) + " is not a document id");
        return;
      }
      // Without a resolver, as in LoadFields, a document id leads to no object and the reference
      // stays empty.
      if (_resolver)
        if (auto r = _resolver->find(static_cast<int>(*id)); r != _resolver->end()) h = r->second;
    } else if (auto hit = j->find("handle"); hit != j->end()) {
      std::optional<std::int64_t> index, generation;
      if (hit->is_array() && hit->size() == 2 && (*hit)[0].is_number() && (*hit)[1].is_number()) {
        index = IntegerOf((*hit)[0]);
        generation = IntegerOf((*hit)[1]);
      }
      // Wrong shapes leave both values unset and are caught here together with those outside 32
      // bits, so the casts below lose nothing.
      if (!index || !generation || *index < 0 || *index > UINT32_MAX || *generation < 0 || *generation > UINT32_MAX) {
        Refuse(n, "handle " + Shown(*hit) + " is not [index, generation]");
        return;
      }
      h = {static_cast<std::uint32_t>(*index), static_cast<std::uint32_t>(*generation)};
    }
    // Runs for ids and handles alike, so a field ends up with the object or the component its
    // declared type asks for.
    h = Retarget(h, type);
  }
  // Peeks at the coming value without taking it: the cursor stays where it is, and the next Visit
  // reads the same element.
  bool ReadsText(const char* n) override {
    const Frame& top = _stack.back();
    if (n) {
      if (!top.node->is_object()) return false;
      auto it = top.node->find(n);
      return it != top.node->end() && it->is_string();
    }
    return top.node->is_array() && top.index < top.node->size() && (*top.node)[top.index].is_string();
  }
  // On false nothing is pushed, so EndArray belongs only after a true result. An unnamed element
  // is used up either way.
  bool BeginArray(const char* n, std::size_t& size) override {
    const json* j = Get(n);
    if (!j || !j->is_array()) return false;
    size = j->size();
    _stack.push_back({j, 0, n});
    return true;
  }
  void EndArray() override { _stack.pop_back(); }
  // Same contract as BeginArray: pair EndObject with a true result only.
  bool BeginObject(const char* n) override {
    const json* j = Get(n);
    if (!j || !j->is_object()) return false;
    _stack.push_back({j, 0, n});
    return true;
  }
  void EndObject() override { _stack.pop_back(); }

 private:
  // One open container. `index` is the next element of an array and is not used for named lookups;
  // `name` is kept for FieldPath and is null for the root and for array elements.
  struct Frame {
    const json* node;
    std::size_t index;
    const char* name;
  };
  const Resolver* _resolver;
  std::string _where;
  std::vector<Frame> _stack;
  const char* _last = nullptr;
  std::size_t _lastIndex = 0;
};

// ---------------------------------------------------------------------------------------------
// Field records: the values a component's Fields declaration reads out, kept typed and in order,
// so that a copy reads them back without any text in between. Field names are the string literals
// of the declarations.

// A reference inside the copied tree (by its local id) or a live handle outside it.
struct RefValue {
  // Non-zero means a target inside the tree, and `handle` is then ignored. With both at their
  // defaults the reference is empty.
  int local = 0;
  ObjectHandle handle;
};
// Marks the start of an array or object in the flat record, its contents following directly. An
// array of two vectors whose scope is entry 4 has its elements at 5 and 6, `size` 2 and `end` 7.
// If the elements are objects, `size` still counts elements while `end` counts entries.
struct Scope {
  std::size_t size = 0;   // elements of an array
  std::uint32_t end = 0;  // the entry after the scope's last one
  bool array = false;
};
// The shared pointer keeps the resource alive as long as the record exists. `kind` tells what type
// stands behind the untyped pointer and is compared before the pointer is handed on.
struct AssetPath {
  std::string path;
  std::shared_ptr<void> live;
  const void* kind = nullptr;
};
using Value = std::variant<bool, std::int64_t, float, double, std::string, Vector2, Vector3, Vector4, Vector2Int,
                           Vector3Int, Quaternion, Color, Rect, Bounds, RefValue, Scope, AssetPath>;
struct Entry {
  // Not owned, so it must outlive the record; null for an element of an array.
  const char* name;
  Value value;
};
using Entries = std::vector<Entry>;

// Records the fields of a live component; references inside the tree become local ids.
class Recorder final : public FieldVisitor {
 public:
  // Appends to `out` and never clears it, so many components can share one list; the caller notes
  // where each record begins and ends. With null `ids` all live references are kept as handles.
  Recorder(Entries& out, const IdMap* ids) : _out(out), _ids(ids) {}
  bool IsReading() const override { return false; }

 protected:
  // The variant alternative is chosen by the exact type V, and Player asks for that same type. A
  // field visited as float when recorded must be visited as float when read, or it is passed over.
  template <typename V>
  void Put(const char* n, V v) {
    _out.push_back({n, Value(std::move(v))});
  }
  void Visit(const char* n, bool& v) override { Put(n, v); }
  void Visit(const char* n, std::int64_t& v) override { Put(n, v); }
  void Visit(const char* n, float& v) override { Put(n, v); }
  void Visit(const char* n, double& v) override { Put(n, v); }
  void Visit(const char* n, std::string& v) override { Put(n, v); }
  void Visit(const char* n, Vector2& v) override { Put(n, v); }
  void Visit(const char* n, Vector3& v) override { Put(n, v); }
  void Visit(const char* n, Vector4& v) override { Put(n, v); }
  void Visit(const char* n, Vector2Int& v) override { Put(n, v); }
  void Visit(const char* n, Vector3Int& v) override { Put(n, v); }
  void Visit(const char* n, Quaternion& v) override { Put(n, v); }
  void Visit(const char* n, Color& v) override { Put(n, v); }
  void Visit(const char* n, Rect& v) override { Put(n, v); }
  void Visit(const char* n, Bounds& v) override { Put(n, v); }
  // The number is enough, since the record is read back by the same declaration and never leaves
  // the process.
  void VisitEnum(const char* n, std::int64_t& v, const EnumTable&) override { Put(n, v); }
  bool CarriesLiveAssets() const override { return true; }
  void VisitAssetRef(const char* n, std::string& path, std::shared_ptr<void>& live, const void* kind) override {
    Put(n, AssetPath{path, live, kind});
  }
  void VisitRef(const char* n, ObjectHandle& h, const TypeInfo&) override {
    // A dead target records an empty reference. Transforms need no detour through their object as
    // in Writer, because AssignIds numbers them like other components.
    RefValue r;
    if (Object::FromHandle(h)) {
      r.local = _ids ? _ids->Find(h) : 0;
      if (!r.local) r.handle = h;
    }
    Put(n, r);
  }
  bool BeginArray(const char* n, std::size_t& size) override { return Begin(n, Scope{size, 0, true}); }
  void EndArray() override { End(); }
  bool BeginObject(const char* n) override { return Begin(n, Scope{0, 0, false}); }
  void EndObject() override { End(); }

 private:
  bool Begin(const char* n, Scope s) {
    // The position is kept rather than a pointer, since the list may move as it grows. It must be
    // taken before Put, so that it is the index of the scope entry itself.
    _open.push_back(_out.size());
    Put(n, s);
    return true;
  }
  void End() {
    // Only now is the length of the scope known. Scopes close innermost first, so the last one
    // opened is the one to complete.
    std::get<Scope>(_out[_open.back()].value).end = static_cast<std::uint32_t>(_out.size());
    _open.pop_back();
  }
  Entries& _out;
  const IdMap* _ids;
  std::vector<std::size_t> _open;
};

// Equal addresses settle most lookups cheaply, but equal literals may have different addresses,
// hence the text comparison. A null name matches only null.
bool SameName(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }

// Reads a record back into a component of the same type. Entries are taken in order; a declaration
// that visits its fields in another order (or skips some) is still served, by name.
class Player final : public FieldVisitor {
 public:
  // Reads the entries in [begin, end), one component's record within a shared list. The entries
  // and `locals` are referenced, not copied, and must outlive the player; `locals` maps local ids
  // to the new objects and may be null.
  Player(const Entries& entries, std::uint32_t begin, std::uint32_t end, const std::vector<ObjectHandle>* locals)
      : _entries(entries), _locals(locals) {
    _stack.push_back({begin, end, begin});
  }
  bool IsReading() const override { return true; }

 protected:
  // Steps over a nested scope as a whole, so the search in Get never mistakes a field of an inner
  // object for one of the current scope.
  std::uint32_t Next(std::uint32_t i) const {
    if (const auto* s = std::get_if<Scope>(&_entries[i].value)) return s->end;
    return i + 1;
  }
  const Value* Get(const char* name) {
    Frame& f = _stack.back();
    if (!name) {  // the next element of an array
      if (f.cursor >= f.end) return nullptr;
      std::uint32_t at = f.cursor;
      f.cursor = Next(at);
      _taken = at;
      return &_entries[at].value;
    }
    // The usual case: fields are asked for in the order they were recorded, and each takes one
    // comparison.
    if (f.cursor < f.end && SameName(_entries[f.cursor].name, name)) {
      _taken = f.cursor;
      f.cursor = Next(f.cursor);
      return &_entries[_taken].value;
    }
    // Otherwise the whole scope is searched from its start. With a, b, c recorded and c asked for
    // first, c is found here and the cursor moves past it, so a is then found by another search
    // and b by the quick path. A name not found leaves the cursor alone.
    for (std::uint32_t i = f.begin; i < f.end; i = Next(i))
      if (SameName(_entries[i].name, name)) {
        _taken = i;
        f.cursor = Next(i);
        return &_entries[i].value;
      }
    return nullptr;
  }
  // A missing entry or one of another type leaves the field with the value it has.
  template <typename V>
  void Take(const char* n, V& v) {
    if (const Value* value = Get(n))
      if (const V* p = std::get_if<V>(value)) v = *p;
  }
  void Visit(const char* n, bool& v) override { Take(n, v); }
  void Visit(const char* n, std::int64_t& v) override { Take(n, v); }
  void Visit(const char* n, float& v) override { Take(n, v); }
  void Visit(const char* n, double& v) override { Take(n, v); }
  void Visit(const char* n, std::string& v) override { Take(n, v); }
  void Visit(const char* n, Vector2& v) override { Take(n, v); }
  void Visit(const char* n, Vector3& v) override { Take(n, v); }
  void Visit(const char* n, Vector4& v) override { Take(n, v); }
  void Visit(const char* n, Vector2Int& v) override { Take(n, v); }
  void Visit(const char* n, Vector3Int& v) override { Take(n, v); }
  void Visit(const char* n, Quaternion& v) override { Take(n, v); }
  void Visit(const char* n, Color& v) override { Take(n, v); }
  void Visit(const char* n, Rect& v) override { Take(n, v); }
  void Visit(const char* n, Bounds& v) override { Take(n, v); }
  void VisitEnum(const char* n, std::int64_t& v, const EnumTable&) override { Take(n, v); }
  bool CarriesLiveAssets() const override { return true; }
  void VisitAssetRef(const char* n, std::string& path, std::shared_ptr<void>& live, const void* kind) override {
    if (const Value* value = Get(n))
      if (const auto* p = std::get_if<AssetPath>(value)) {
        path = p->path;
        // An untyped pointer may be handed back only as the type it was stored as. If the kinds
        // differ, the path is still copied and the live resource dropped.
        live = p->kind == kind ? p->live : nullptr;
      }
  }
  void VisitRef(const char* n, ObjectHandle& h, const TypeInfo& type) override {
    const Value* value = Get(n);
    if (!value) return;
    const auto* r = std::get_if<RefValue>(value);
    if (!r) return;
    // A local id is looked up among the new objects, so references inside the original tree become
    // references inside the copy. A handle points outside the tree and is shared by both.
    if (r->local) {
      h = _locals && static_cast<std::size_t>(r->local) < _locals->size()
              ? (*_locals)[static_cast<std::size_t>(r->local)]
              : ObjectHandle{};
    } else {
      h = r->handle;
    }
    h = Retarget(h, type);
  }
  bool BeginArray(const char* n, std::size_t& size) override { return Begin(n, true, &size); }
  void EndArray() override { _stack.pop_back(); }
  bool BeginObject(const char* n) override { return Begin(n, false, nullptr); }
  void EndObject() override { _stack.pop_back(); }

 private:
  bool Begin(const char* n, bool array, std::size_t* size) {
    const Value* value = Get(n);
    const auto* s = value ? std::get_if<Scope>(value) : nullptr;
    if (!s || s->array != array) return false;
    if (size) *size = s->size;
    // Get has just set _taken to the scope's own entry, so the contents start one after it. For a
    // scope at entry 4 with end 7 the new frame covers 5 and 6.
    _stack.push_back({_taken + 1, s->end, _taken + 1});
    return true;
  }
  struct Frame {
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t cursor;
  };
  const Entries& _entries;
  const std::vector<ObjectHandle>* _locals;
  std::vector<Frame> _stack;
  std::uint32_t _taken = 0;
};

// Numbers an object, then its components, then its children. A root with a transform and one more
// component takes 1, 2 and 3, and its first child 4. The whole tree must be numbered before
// anything is written, or a reference to a later object would be taken for one outside.
void AssignIds(const SceneObject& o, IdMap& ids) {
  ids.Assign(o);
  for (const auto& c : o.Components()) ids.Assign(*c);
  for (const auto& child : o.Children()) AssignIds(*child, ids);
}

// Default values (layer 0, no tag, not static, active, enabled) are left out, and CreateObject
// leaves a missing key at what a new object starts with. `ids` must already cover the whole tree.
json WriteObject(const SceneObject& o, const IdMap& ids) {
  json j;
  j["name"] = o.GetName();
  j["id"] = ids.Find(o.GetHandle());
  if (o.GetLayer() != 0) j["layer"] = o.GetLayer();
  if (o.GetTag() != SceneObject::UNTAGGED) j["tag"] = o.GetTag();
  if (o.IsStatic()) j["static"] = true;
  if (!o.ActiveSelf()) j["active"] = false;
  json comps = json::array();
  for (const auto& c : o.Components()) {
    json fields = json::object();
    Writer w(fields, &ids);
    c->Fields(w);
    // The transform goes under a key of its own without type or id, since an object is created
    // with one. References to it are written through the object's id.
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

// A component whose fields wait for the second pass. `fields` points into the source document,
// which must stay alive and unchanged until ApplyFields is done.
struct Pending {
  Component* component;
  const json* fields;
};

// One setting for the whole process, read by CreateObject for each component type it does not
// find.
bool g_skipUnknownTypes = false;

std::string Describe(const Component& c) { return fmt::format("{} on \"{}\"", c.GetType().Name(), c.GetName()); }

// Phase one: objects and components, without fields. Throws on a malformed document.
// A root is added to `roots` as soon as it exists, so that a failure below it removes it too.
SceneObject* CreateObject(const json& j, Scene& scene, Transform* parent, Resolver& ids, std::vector<Pending>& pending,
                          int depth, std::vector<ObjectHandle>& roots) {
  if (!j.is_object()) throw std::runtime_error("an object entry is not a JSON object");
  // Roots have depth 1. Checking before the object is created bounds the recursion, so a deeply
  // nested document ends in an error and not in an exhausted stack.
  if (depth > SceneFile::MAX_TREE_DEPTH)
    throw std::runtime_error(fmt::format("objects are nested deeper than {} levels (under \"{}\")",
                                         SceneFile::MAX_TREE_DEPTH, parent ? parent->GetName() : std::string()));
  std::string name = "SceneObject";
  if (auto it = j.find("name"); it != j.end() && !it->is_null()) {
    if (!it->is_string()) throw std::runtime_error("an object's \"name\" " + Shown(*it) + " is not a text");
    name = it->get<std::string>();
  }
  std::string where = "object \"" + name + "\"";
  SceneObject* o = parent ? SceneObject::Create(name, parent) : SceneObject::Create(name, scene);
  if (depth == 1) roots.push_back(o->GetHandle());
  // If a document uses an id twice, the later object or component takes it over.
  if (auto id = IntKey(j, "id", where)) ids[*id] = o->GetHandle();
  if (auto it = j.find("layer"); it != j.end() && !it->is_null()) {
    if (it->is_string()) {
      // A layer name that is not known fails the whole build, while a number out of range is only
      // logged and the layer kept.
      int layer = Layers::NameToLayer(it->get<std::string>());
      if (layer < 0) throw std::runtime_error("unknown layer \"" + it->get<std::string>() + "\"");
      o->SetLayer(layer);
    } else if (auto layer = it->is_number() ? IntegerOf(*it) : std::nullopt; layer && *layer >= 0 && *layer <= 31) {
      o->SetLayer(static_cast<int>(*layer));
    } else {
      Log::Error("{}: \"layer\" {} is not a layer name or a number in 0..31; it stays {}", where, Shown(*it),
                 o->GetLayer());
    }
  }
  if (auto it = j.find("tag"); it != j.end() && !it->is_null()) {
    if (!it->is_string()) throw std::runtime_error(where + ": \"tag\" " + Shown(*it) + " is not a text");
    o->SetTag(it->get<std::string>());
  }
  if (auto isStatic = FlagKey(j, "static", where)) o->SetStatic(*isStatic);
  if (auto active = FlagKey(j, "active", where)) o->SetActive(*active);
  // Even the transform's fields wait for the second pass, in the same list as the others and ahead
  // of this object's components.
  if (auto it = j.find("transform"); it != j.end() && !it->is_null()) pending.push_back({&o->GetTransform(), &*it});
  if (auto it = j.find("components"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) throw std::runtime_error(where + ": \"components\" is not an array");
    for (const json& cj : *it) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        throw std::runtime_error(where + ": a component entry has no \"type\" text");
      const std::string& typeName = cj["type"].get_ref<const std::string&>();
      const TypeInfo* type = TypeRegistry::Find(typeName);
      // Skipping drops the entry with its id and fields, so a reference to that id later resolves
      // to nothing.
      if (!type && g_skipUnknownTypes) {
        Log::Warning("component type \"{}\" on \"{}\" skipped: not known to this program", typeName, o->GetName());
        continue;
      }
      if (!type) throw std::runtime_error("unknown component type \"" + typeName + "\"");
      Component* c = o->AddComponent(*type);
      if (!c) throw std::runtime_error("component type \"" + typeName + "\" cannot be created");
      std::string cwhere = where + ", " + typeName;
      if (auto enabled = FlagKey(cj, "enabled", cwhere)) c->SetEnabled(*enabled);
      if (auto id = IntKey(cj, "id", cwhere)) ids[*id] = c->GetHandle();
      // Only noted here: the fields may refer to objects further down the document that do not
      // exist yet.
      if (auto f = cj.find("fields"); f != cj.end() && !f->is_null()) pending.push_back({c, &*f});
    }
  }
  if (auto it = j.find("children"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) throw std::runtime_error(where + ": \"children\" is not an array");
    // The children share `ids` and `pending` with their parent, so one table covers the whole
    // tree. They are not added to `roots`, since removing the root takes them along.
    for (const json& child : *it) CreateObject(child, scene, &o->GetTransform(), ids, pending, depth + 1, roots);
  }
  return o;
}

// Needs the complete id table, so it runs after the last CreateObject. Fields are applied in
// document order, parents before children.
void ApplyFields(const std::vector<Pending>& pending, const Resolver& ids) {
  for (const Pending& p : pending) {
    Reader r(*p.fields, &ids, Describe(*p.component));
    p.component->Fields(r);
    // An extra key that only documents use. It is applied after the transform's own fields and so
    // has the last word on rotation. Missing angles are 0: [0, 90] sets (0, 90, 0).
    if (auto* t = dynamic_cast<Transform*>(p.component);
        t && p.fields->is_object() && p.fields->contains("localEulerAngles")) {
      const json& e = (*p.fields)["localEulerAngles"];
      t->SetLocalEulerAngles({At(e, 0), At(e, 1), At(e, 2)});
    }
  }
}

// Runs between building a tree (fields applied, lifecycle held back) and activating it.
using BeforeActivate = std::function<void(SceneObject& root)>;

// Builds trees with the lifecycle held back, then activates them; on error removes what was built.
std::vector<SceneObject*> BuildAll(const std::vector<const json*>& objects, Scene& scene, Transform* parent,
                                   const BeforeActivate& before = {}) {
  // One table for all the trees of the call, so objects under different roots may refer to each
  // other.
  Resolver ids;
  std::vector<Pending> pending;
  // Handles rather than pointers: each use looks the object up again and skips one that has been
  // destroyed in the meantime.
  std::vector<ObjectHandle> built;
  // Has to be balanced by one Resume on both ways out, the normal one and the catch block.
  Lifecycle::Suspend();
  try {
    for (const json* j : objects) CreateObject(*j, scene, parent, ids, pending, 1, built);
    ApplyFields(pending, ids);
    if (before)
      for (ObjectHandle h : built)
        if (auto* o = dynamic_cast<SceneObject*>(Object::FromHandle(h))) before(*o);
  } catch (...) {
    // The half-built trees are removed before Resume, while the lifecycle is still held back. The
    // exception then goes on to the caller, which logs it.
    for (ObjectHandle h : built)
      if (auto* o = dynamic_cast<SceneObject*>(Object::FromHandle(h))) Lifecycle::DestroyImmediate(*o);
    Lifecycle::Resume();
    throw;
  }
  Lifecycle::Resume();
  std::vector<SceneObject*> roots;
  for (ObjectHandle h : built)
    if (auto* o = dynamic_cast<SceneObject*>(Object::FromHandle(h))) roots.push_back(o);
  // Comes after Resume and after all roots are complete, so code run by activation finds the other
  // trees of the call already built with their fields set.
  Lifecycle::ActivateTrees(roots);
  return roots;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Prototypes: an object tree compiled once into flat lists of objects, components and field
// records, from which copies are built directly.

struct Prototype {
  // One component of a node. `local` is its id in the compiled tree, and its values are the
  // entries from `begin` up to but not including `end`.
  struct Part {
    const TypeInfo* type;  // none for the transform
    bool enabled;
    int local;
    std::uint32_t begin, end;  // its record in `entries`
  };
  struct Node {
    std::string name;
    std::string tag;
    int layer;
    bool isStatic;
    bool active;
    int parent;  // index in `nodes`, -1 for the root
    int local;
    // The node's components are `partCount` consecutive items of `parts`, starting at `firstPart`.
    std::uint32_t firstPart, partCount;
  };
  std::vector<Node> nodes;  // parents before children, in document order
  std::vector<Part> parts;
  Entries entries;
  // Highest local id plus one, so it serves directly as the size of a table indexed by id. Five
  // objects and components give 6, with slot 0 unused.
  int localCount = 0;

  // Reads the live tree as it is now; later changes to the original do not reach the prototype.
  // Recorded assets stay alive as long as the prototype does.
  static std::shared_ptr<Prototype> Compile(const SceneObject& root) {
    auto p = std::make_shared<Prototype>();
    IdMap ids;
    AssignIds(root, ids);
    p->localCount = ids.next;
    // Depth first in document order, without recursion.
    std::vector<std::pair<const SceneObject*, int>> stack{{&root, -1}};
    while (!stack.empty()) {
      auto [o, parent] = stack.back();
      stack.pop_back();
      int index = static_cast<int>(p->nodes.size());
      // Must happen before the parts are added below, because the current size of `parts` is where
      // this node's components will start.
      p->nodes.push_back({o->GetName(), o->GetTag(), o->GetLayer(), o->IsStatic(), o->ActiveSelf(), parent,
                          ids.Find(o->GetHandle()), static_cast<std::uint32_t>(p->parts.size()),
                          static_cast<std::uint32_t>(o->Components().size())});
      for (const auto& c : o->Components()) {
        auto begin = static_cast<std::uint32_t>(p->entries.size());
        Recorder r(p->entries, &ids);
        c->Fields(r);
        bool isTransform = c.get() == &o->GetTransform();
        p->parts.push_back({isTransform ? nullptr : &c->GetType(), c->IsEnabled(), ids.Find(c->GetHandle()), begin,
                            static_cast<std::uint32_t>(p->entries.size())});
      }
      const auto& kids = o->Children();
      // Pushed in reverse because the stack hands out the last one first: with children A and B, A
      // and its whole subtree are handled before B. That keeps sibling order in the copy and puts
      // each parent ahead of its children.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({it->get(), index});
    }
    return p;
  }

  // Builds a copy under `parent` (or at the root of `scene`); `pose` places the root before its
  // components are activated. Returns none (and logs) when a component cannot be created.
  SceneObject* Build(Scene& scene, Transform* parent, const std::function<void(Transform&)>& pose) const {
    // Indexed by local id and filled as objects are made; Player uses it to point references at
    // the new objects.
    std::vector<ObjectHandle> locals(static_cast<std::size_t>(localCount));
    std::vector<SceneObject*> made(nodes.size());
    Lifecycle::Suspend();
    SceneObject* root = nullptr;
    std::string failure;
    for (std::size_t i = 0; i < nodes.size() && failure.empty(); ++i) {
      const Node& n = nodes[i];
      // The parent's index is lower than this one, so made[n.parent] is already set. Only node 0
      // has no parent in the list and goes under `parent` or into the scene.
      SceneObject* o = n.parent < 0
                           ? (parent ? SceneObject::Create(n.name, parent) : SceneObject::Create(n.name, scene))
                           : SceneObject::Create(n.name, &made[static_cast<std::size_t>(n.parent)]->GetTransform());
      if (!root) root = o;
      made[i] = o;
      locals[static_cast<std::size_t>(n.local)] = o->GetHandle();
      if (n.layer != 0) o->SetLayer(n.layer);
      if (n.tag != SceneObject::UNTAGGED) o->SetTag(n.tag);
      if (n.isStatic) o->SetStatic(true);
      if (!n.active) o->SetActive(false);
      for (std::uint32_t k = n.firstPart; k < n.firstPart + n.partCount; ++k) {
        const Part& part = parts[k];
        // The transform came with the object, so it is fetched and not added. A null result is
        // therefore only possible with a type, which the message below relies on.
        Component* c = part.type ? o->AddComponent(*part.type) : &o->GetTransform();
        if (!c) {
          failure = "component type \"" + part.type->Name() + "\" cannot be created";
          break;
        }
        if (!part.enabled) c->SetEnabled(false);
        locals[static_cast<std::size_t>(part.local)] = c->GetHandle();
      }
    }
    if (failure.empty()) {
      // A second pass, since a field may refer to a component of a later node and its handle must
      // be in `locals` by then.
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        // Record and component are matched by position: the new object's components must stand in
        // the same order as those of the original when it was compiled.
        const auto& comps = made[i]->Components();
        for (std::uint32_t k = 0; k < n.partCount; ++k) {
          const Part& part = parts[n.firstPart + k];
          Player player(entries, part.begin, part.end, &locals);
          comps[k]->Fields(player);
        }
      }
      // Has to follow the fields, as the recorded transform values would otherwise overwrite the
      // pose.
      if (pose) pose(root->GetTransform());
    }
    if (!failure.empty()) {
      // Destroying the root takes the nodes made so far with it, before the lifecycle goes on.
      if (root) Lifecycle::DestroyImmediate(*root);
      Lifecycle::Resume();
      Log::Error("copy of \"{}\" not made: {}", nodes.front().name, failure);
      return nullptr;
    }
    Lifecycle::Resume();
    Lifecycle::ActivateTree(*root);
    return root;
  }
};

// Stays in force for later loads until it is set again. Prototypes already compiled are not
// affected.
void SceneFile::SetSkipUnknownTypes(bool skip) { g_skipUnknownTypes = skip; }

// A document without "objects" loads as an empty scene and returns true. On an error, what this
// call had built is removed, the reason is logged, and false is returned.
bool SceneFile::Load(Scene& scene, const json& document) {
  try {
    if (!document.is_object()) throw std::runtime_error("a scene document is a JSON object");
    std::vector<const json*> objects;
    if (auto it = document.find("objects"); it != document.end()) {
      if (!it->is_array()) throw std::runtime_error("\"objects\" is not an array");
      for (const json& o : *it) objects.push_back(&o);
    }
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
  // The last argument turns parse exceptions off; a syntax error then yields a discarded value,
  // tested below.
  json document = json::parse(in, nullptr, false);
  if (document.is_discarded()) {
    Log::Error("scene file {} is not valid JSON", path.string());
    return false;
  }
  return Load(scene, document);
}

json SceneFile::Save(const Scene& scene) {
  IdMap ids;
  // All roots are numbered before the first is written, so references between root objects become
  // ids and not handles.
  for (const auto& r : scene.Roots()) AssignIds(*r, ids);
  json objects = json::array();
  for (const auto& r : scene.Roots()) objects.push_back(WriteObject(*r, ids));
  return json{{"name", scene.GetName()}, {"objects", std::move(objects)}};
}

// Ids cover this tree alone, so a reference to a live object outside it is written as a handle.
json SceneFile::SaveTree(const SceneObject& root) {
  IdMap ids;
  AssignIds(root, ids);
  return WriteObject(root, ids);
}

// Returns null on failure, with nothing of the tree left behind and the reason logged.
SceneObject* SceneFile::BuildTree(const json& tree, Scene& scene, Transform* parent) {
  try {
    auto roots = BuildAll({&tree}, scene, parent);
    return roots.empty() ? nullptr : roots.front();
  } catch (const std::exception& e) {
    Log::Error("object tree not built: {}", e.what());
    return nullptr;
  }
}

// No id table is given, so each live reference is written as a handle. LoadFields can follow it as
// long as the target lives.
json SceneFile::SaveFields(Component& component) {
  json fields = json::object();
  Writer w(fields, nullptr);
  component.Fields(w);
  return fields;
}

// Reading is not undone on an exception: fields read before it keep their new values.
void SceneFile::LoadFields(Component& component, const json& fields) {
  try {
    Reader r(fields, nullptr, Describe(component));
    component.Fields(r);
  } catch (const std::exception& e) {
    Log::Error("fields of {} not read: {}", Describe(component), e.what());
  }
}

// Reads values that belong to no component, with `visit` as their declaration. Exceptions pass
// through to the caller, unlike in LoadFields.
void SceneFile::ReadFields(const json& fields, const std::function<void(FieldVisitor&)>& visit, std::string where) {
  Reader r(fields, nullptr, std::move(where));
  visit(r);
}

bool CopyFields(Component& target, const Component& other) {
  // Both the registered type and the exact C++ class must match, since a record is meant for the
  // declaration that made it. On false the target is untouched.
  if (&target.GetType() != &other.GetType() || typeid(target) != typeid(other)) return false;
  Entries entries;
  Recorder r(entries, nullptr);
  // The visitor interface takes fields by mutable reference, so the constness is cast away;
  // Recorder itself only reads them.
  const_cast<Component&>(other).Fields(r);
  // Without a table of locals the references stay handles, so the target refers to the same
  // objects as the other component does.
  Player p(entries, 0, static_cast<std::uint32_t>(entries.size()), nullptr);
  target.Fields(p);
  return true;
}

namespace {

// The parent's scene wins, because a child lives where its parent does; then comes the active
// scene, then the fallback. The result is null if the fallback is null and nothing else is found.
Scene* SceneFor(const Transform* parent, Scene* fallback) {
  Scene* scene = parent ? parent->GetSceneObject().GetScene() : SceneManager::GetActiveScene();
  return scene ? scene : fallback;
}

// Places a root at a world pose (relative to `parent`), keeping its local scale.
void PlaceAt(Transform& t, Vector3 position, Quaternion rotation, const Transform* parent) {
  t.SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
  // World rotation is the parent's times the local one, so the local one is the parent's inverse
  // times the wanted rotation. If both are the same, the result is the identity.
  t.SetLocalRotation((parent ? Quaternion::Inverse(parent->GetRotation()) * rotation : rotation).Normalized());
}

SceneObject* Copy(const SceneObject& original, Transform* parent, const std::function<void(Transform&)>& pose) {
  Scene* scene = SceneFor(parent, original.GetScene());
  if (!scene) return nullptr;
  // The prototype is compiled for this copy alone and released after it, so the copy shows the
  // original's present state.
  SceneObject* copy = Prototype::Compile(original)->Build(*scene, parent, pose);
  // Renamed after Build has activated the tree, so code run by the activation still sees the
  // original's name.
  if (copy) copy->SetName(original.GetName() + "(Clone)");
  return copy;
}

}  // namespace

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
  // Under a parent the copy keeps the original's local values, so it moves to wherever the new
  // parent puts it.
  if (parent) return Copy(original, parent, {});
  // A root copy keeps the original's world pose.
  const Transform& t = original.GetTransform();
  Vector3 p = t.GetPosition();
  Quaternion q = t.GetRotation();
  // A root has no parent, so its local scale is its world scale. An original of scale 2 under a
  // parent of scale 3 gives a copy of scale 6.
  Vector3 s = t.GetLossyScale();
  return Copy(original, nullptr, [&](Transform& root) {
    root.SetLocalPosition(p);
    root.SetLocalRotation(q);
    root.SetLocalScale(s);
  });
}

// Position and rotation are meant in world space even with a parent; PlaceAt converts them. The
// scale stays the original's local one.
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  return Copy(original, parent, [&](Transform& root) { PlaceAt(root, position, rotation, parent); });
}

namespace {

// Template documents are assets: read once through the asset cache, immutable, shared by every
// world. A template's prototype holds the live resources of the copy it was compiled from (the
// world's materials), so prototypes are per world.
struct TemplatePrototypes {
  // Keyed by serial and not by name, so two templates made under the same name never share a
  // prototype.
  std::unordered_map<std::uint64_t, std::shared_ptr<const Prototype>> bySerial;
};

std::uint64_t NextTemplateSerial() {
  // Atomic, so that templates made on several threads at once still get different numbers.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

void RegisterTemplateLoader() {
  // Initialising a function-local static happens once even with concurrent callers, so the loader
  // is registered a single time however often this runs.
  static const bool registered = [] {
    AssetCache::RegisterLoader<Template>("template", "templates", ".json", [](const std::filesystem::path& file) {
      std::ifstream in(file);
      json tree = json::parse(in, nullptr, false);
      if (tree.is_discarded() || !tree.is_object()) throw std::runtime_error("it is not a JSON object");
      // FromJson creates a non-const Template and returns it as const, so casting that away is
      // well defined. The name is the file name without its extension: "door.json" gives "door".
      return std::const_pointer_cast<Template>(Template::FromJson(file.stem().string(), std::move(tree)));
    });
    return true;
  }();
  (void)registered;
}

}  // namespace

// The tree is not checked here; errors in it show when a copy is built. Each call takes a new
// serial, even for an equal name and tree.
std::shared_ptr<const Template> Template::FromJson(std::string name, json tree) {
  auto t = std::make_shared<Template>();
  t->_name = std::move(name);
  t->_tree = std::make_shared<const json>(std::move(tree));
  t->_serial = NextTemplateSerial();
  return t;
}

const json& Template::Tree() const { return *_tree; }

std::shared_ptr<const Template> Template::Load(std::string_view name, std::string_view field) {
  // Registering here first lets a template be loaded without a prior call to RegisterLoader.
  RegisterTemplateLoader();
  return AssetCache::Load<Template>(AssetCache::Complete<Template>(name), field);
}

void Template::RegisterLoader() { RegisterTemplateLoader(); }

SceneObject* Template::Build(Transform* parent, const std::function<void(Transform&)>& pose) const {
  Scene* scene = SceneFor(parent, nullptr);
  // With neither a parent's scene nor an active one, a new scene is created to hold the copy.
  if (!scene) scene = &SceneManager::CreateScene("Untitled");
  auto& prototypes = World::Current().Get<TemplatePrototypes>().bySerial;
  // Later copies in this world skip the document altogether, so they do not depend on component
  // types being looked up by name.
  if (auto it = prototypes.find(_serial); it != prototypes.end()) return it->second->Build(*scene, parent, pose);
  // The first copy in a world is built from the document; the tree it gives, before anything runs
  // on it, is compiled into the prototype every later copy in that world is made from.
  try {
    auto roots = BuildAll({_tree.get()}, *scene, parent, [&](SceneObject& root) {
      // Compiled before the pose is applied, so the placement of this first copy does not become
      // part of the prototype. If the build fails before this point nothing is stored, and the
      // next call starts from the document again.
      prototypes[_serial] = Prototype::Compile(root);
      if (pose) pose(root.GetTransform());
    });
    return roots.empty() ? nullptr : roots.front();
  } catch (const std::exception& e) {
    Log::Error("template \"{}\" not built: {}", _name, e.what());
    return nullptr;
  }
}

// Without a pose the root keeps the transform given in the document, relative to `parent` if there
// is one.
SceneObject* Template::Instantiate(Transform* parent) const { return Build(parent, {}); }

SceneObject* Template::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const {
  // The lambda refers to the arguments of this call, which is fine because Build runs it before
  // returning and does not keep it.
  return Build(parent, [&](Transform& root) { PlaceAt(root, position, rotation, parent); });
}

}  // namespace engine
