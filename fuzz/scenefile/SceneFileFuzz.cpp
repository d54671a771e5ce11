// Feeds the scene-file reader two kinds of input: the bytes as JSON text, and documents built from
// the bytes (objects nested up to past the depth limit, components of every registered type with
// their own field names, numbers at the edges of every range, broken references and handles).
// Every document loaded is also copied and instantiated as a template. An input whose first byte is
// odd is JSON text after that byte: the seeds in corpus/ (inputs that once found a fault, such as a
// trail of fifty million points) are written so.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "framework/registry/FrameworkTypes.h"

using nlohmann::json;

namespace {

// A reading cursor over the input that does not own the bytes. Past the end every read gives 0, so
// the generators below need no end checks: a dry input picks case 0 and loop counts of 0, which
// ends every loop and recursion.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}
  std::uint8_t Next() { return _at < _size ? _data[_at++] : 0; }
  bool Empty() const { return _at >= _size; }
  // Spends one byte, so n must not exceed 256 for every index to be reachable. Byte 25 with n = 22
  // gives 3, which Edge turns into 31. For n = 0 it returns 0 without reading or dividing.
  std::size_t Pick(std::size_t n) { return n ? Next() % n : 0; }

 private:
  const std::uint8_t* _data;
  std::size_t _size;
  std::size_t _at = 0;
};

// A component type and the field names and values a fresh one writes.
struct TypeFields {
  std::string name;
  json fields;
};

std::vector<TypeFields>& Types() {
  static std::vector<TypeFields> types;
  return types;
}

// The listed cases are picks 0 to 20. Pick 21 falls to the default, which spends a second byte on
// a small number from -128 to 127.
json Edge(Bytes& b) {
  switch (b.Pick(22)) {
    case 0:
      return 0;
    case 1:
      return -1;
    case 2:
      return 1;
    case 3:
      return 31;
    case 4:
      return 32;
    case 5:
      return std::numeric_limits<int>::max();
    case 6:
      return std::numeric_limits<int>::min();
    case 7:
      return 4294967296LL;
    case 8:
      // 2^53 + 1, the first whole number a double cannot hold exactly.
      return 9007199254740993LL;
    case 9:
      return 9223372036854775808.0;
    case 10:
      return -9223372036854775808.0;
    case 11:
      return 1e300;
    case 12:
      return -1e300;
    case 13:
      return 3e38;
    case 14:
      // Above the largest float, about 3.4e38, while 3e38 just before it still fits.
      return 3.5e38;
    case 15:
      return 1e-300;
    case 16:
      return 0.5;
    case 17:
      return std::numeric_limits<std::uint64_t>::max();
    case 18:
      return std::numeric_limits<std::int64_t>::min();
    case 19:
      return 255;
    case 20:
      return 256;
    default:
      return static_cast<int>(b.Next()) - 128;
  }
}

// Returns a value to stand where original stood: often the original itself, otherwise something of
// another kind or range. The depth bounds the recursion at 3, so a caller that passes 3 gets no
// nested values.
json Value(Bytes& b, const json& original, int depth) {
  switch (b.Pick(12)) {
    case 0:
      return Edge(b);
    case 1:
      return b.Next() & 1;
    case 2: {
      static const char* const TEXTS[] = {"",    "x",  "#ZZZZZZ", "#11223344", "Directional", "textures/none.png",
                                          "Off", "#12"};
      return TEXTS[b.Pick(std::size(TEXTS))];
    }
    case 3: {
      json a = json::array();
      for (std::size_t i = 0, n = b.Pick(8); i < n; ++i) a.push_back(Edge(b));
      return a;
    }
    case 4:
      return json{{"ref", Edge(b)}};
    case 5: {
      json h = json::array();
      for (std::size_t i = 0, n = b.Pick(4); i < n; ++i) h.push_back(Edge(b));
      // The list h has already spent its bytes when this choice is made, even if a bare number is
      // written instead.
      return json{{"handle", b.Next() & 1 ? h : json(Edge(b))}};
    }
    case 6:
      return nullptr;
    case 7:
      return depth < 3 ? json{{"asset", Value(b, original, depth + 1)}, {"_x", Value(b, original, depth + 1)}}
                       : json::object();
    case 8:
      if (original.is_array() && depth < 3) {
        json a = original;
        // Keeps the array's length or makes it one longer, so [0,0,0] may become [0,1e300,0,256].
        for (auto& e : a)
          if (b.Next() & 1) e = Value(b, e, depth + 1);
        if (b.Next() & 1) a.push_back(Edge(b));
        return a;
      }
      return original;
    default:
      return original;
  }
}

// Builds one object and, by recursion, its children. The counter ids is shared by the whole
// document, so fresh ids never repeat one another. With all bytes 0 the result is an object O0
// whose layer, active flag and three transform fields are 0, without components or children.
json Object(Bytes& b, int depth, int& ids) {
  json o;
  o["name"] = "O" + std::to_string(ids);
  // No id, a fresh one, or an edge value, which may equal an id already given.
  if (b.Next() & 1) o["id"] = b.Next() & 1 ? json(++ids) : Edge(b);
  if (b.Pick(4) == 0) o["layer"] = Edge(b);
  if (b.Pick(4) == 0) o["active"] = Value(b, true, 3);
  if (b.Pick(3) == 0)
    o["transform"] = {{"localPosition", Value(b, json::array({0, 0, 0}), 0)},
                      {"localEulerAngles", Value(b, json::array({0, 0, 0}), 0)},
                      {"localScale", Value(b, json::array({1, 1, 1}), 0)}};
  json comps = json::array();
  // The check for an empty list protects the indexing: Pick(0) would still return index 0.
  for (std::size_t i = 0, n = b.Pick(4); i < n && !Types().empty(); ++i) {
    const TypeFields& t = Types()[b.Pick(Types().size())];
    json c{{"type", t.name}};
    if (b.Next() & 1) c["id"] = b.Next() & 1 ? json(++ids) : Edge(b);
    if (b.Pick(6) == 0) c["enabled"] = Value(b, false, 3);
    json fields = json::object();
    // Fields that are not chosen stay out, so the reader also meets components with only part of
    // their fields.
    for (const auto& [key, value] : t.fields.items())
      if (b.Next() & 1) fields[key] = Value(b, value, 0);
    c["fields"] = std::move(fields);
    comps.push_back(std::move(c));
  }
  if (!comps.empty()) o["components"] = std::move(comps);
  if (b.Next() == 0xFF) {
    // A chain around the depth limit.
    int levels = engine::SceneFile::MAX_TREE_DEPTH - depth - 3 + static_cast<int>(b.Pick(8));
    // From depth d the chain adds MAX_TREE_DEPTH - d - 3 + (0 to 7) levels, so its deepest object
    // lies between three below the limit and four above it. The pointer moves into each new child,
    // and no parent changes after that, so it stays valid.
    json* at = &o;
    for (int i = 0; i < levels; ++i) {
      (*at)["children"] = json::array({json{{"name", "D"}}});
      at = &(*at)["children"][0];
    }
  } else if (depth < 5) {
    // Up to two children per object down to depth 5, so one root without chains has at most 1 + 2
    // + 4 + 8 + 16 = 31 objects.
    json kids = json::array();
    for (std::size_t i = 0, n = b.Pick(3); i < n; ++i) kids.push_back(Object(b, depth + 1, ids));
    if (!kids.empty()) o["children"] = std::move(kids);
  }
  return o;
}

// Fills Types() by adding each creatable component type to a fresh object and saving its fields.
// Only names and JSON are kept, so nothing refers to the listing's world after it is gone.
void Setup() {
  engine::Log::SetMuted(true);
  engine::RegisterRenderTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavigationTypes();
  framework::RegisterFrameworkTypes();
  engine::World world;  // the listing's objects go with it
  engine::Scene& scratch = engine::SceneManager::CreateScene("Types");
  // Held back, so that no component runs (or removes itself) while its fields are listed.
  engine::Lifecycle::Suspend();
  for (const engine::TypeInfo* t : engine::TypeRegistry::All()) {
    if (!t->CanCreate() || !t->IsAssignableTo(engine::Component::StaticType())) continue;
    auto* o = engine::SceneObject::Create("T", scratch);
    engine::Component* c = o->AddComponent(*t);
    // The object's own transform is left out because Object writes it under "transform", not among
    // the components.
    if (c && c != static_cast<engine::Component*>(&o->GetTransform()))
      Types().push_back({t->Name(), engine::SceneFile::SaveFields(*c)});
  }
  engine::Lifecycle::Resume();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static initializer runs Setup on the first call only, and before this input's world is
  // made, so the two worlds never exist together.
  static const bool ready = (Setup(), true);
  (void)ready;
  engine::World world;
  engine::Scene& scene = engine::SceneManager::CreateScene("Fuzz");
  Bytes b(data, size);
  json document;
  if (size > 0 && (data[0] & 1)) {
    // With exceptions turned off, broken text gives a discarded value instead of throwing.
    document = json::parse(data + 1, data + size, nullptr, false);
    if (document.is_discarded()) return 0;
  } else {
    b.Next();
    int ids = 0;
    json objects = json::array();
    for (std::size_t i = 0, n = 1 + b.Pick(3); i < n; ++i) objects.push_back(Object(b, 1, ids));
    document = {{"name", "Fuzz"}, {"objects", std::move(objects)}};
  }
  if (engine::SceneFile::Load(scene, document)) {
    // Saved before the copies below are made, so the second load gets the loaded scene alone, as
    // the writer puts it out.
    json saved = engine::SceneFile::Save(scene);
    for (engine::SceneObject* root : scene.GetRootObjects()) {
      engine::Instantiate(*root);
      auto tmpl = engine::Template::FromJson("T", engine::SceneFile::SaveTree(*root));
      tmpl->Instantiate();
      tmpl->Instantiate(engine::Vector3(1, 2, 3), engine::Quaternion::Identity());
    }
    engine::Scene& again = engine::SceneManager::CreateScene("Again");
    engine::SceneFile::Load(again, saved);
  }
  return 0;
}
