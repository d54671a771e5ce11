/*
 * Builds a tree of the JSON kind each particle component field takes, then walks a file's fields
 * beside that tree and erases the values that do not match. ShapeCollector grows the tree from a
 * probe component, and ShapeOf keeps one finished tree per component type. Checker then goes down
 * JSON and tree together, Record and Value calling each other at each level of nesting. The JSON
 * is edited in place, so what remains afterwards can go to the scene reader with defaults filling
 * the gaps.
 */
#include "engine/particles/EffectValueCheck.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/VisualEffect.h"

namespace engine {

namespace {

using nlohmann::json;

// The JSON the scene reader takes for a field.
enum class EKind { Flag, Number, Text, Name, Numbers, Colour, Asset, Reference, List, Record };

// A node of the tree. A record fills `members`, a list fills `element` with at most one shape, and
// the other kinds leave both empty.
struct Shape {
  std::string name;
  EKind kind = EKind::Record;
  std::vector<Shape> members;  // of a record
  std::vector<Shape> element;  // of a list: the shape of its elements, when the probe's list held one

  // Null for a key the component does not declare, which Record takes as "leave it alone".
  const Shape* Member(const std::string& key) const {
    auto it = std::find_if(members.begin(), members.end(), [&](const Shape& m) { return m.name == key; });
    return it == members.end() ? nullptr : &*it;
  }
};

// Reads out the shape of a component's fields: a record of its fields, entering records and the
// first element of every list.
class ShapeCollector final : public FieldVisitor {
 public:
  // The root starts on the stack so that top-level fields have a parent to go into. The stack
  // points into this very object, so a collector must not be copied or moved while it is in use.
  ShapeCollector() { _stack.push_back(&_root); }
  // Not reading, so ParticleSystem::Fields skips its Validate call and the probe stays as it was
  // set up.
  bool IsReading() const override { return false; }
  const Shape& Root() const { return _root; }

 protected:
  void Visit(const char* name, bool&) override { Add(name, EKind::Flag); }
  void Visit(const char* name, std::int64_t&) override { Add(name, EKind::Number); }
  void Visit(const char* name, float&) override { Add(name, EKind::Number); }
  void Visit(const char* name, double&) override { Add(name, EKind::Number); }
  void Visit(const char* name, std::string&) override { Add(name, EKind::Text); }
  void Visit(const char* name, Vector2&) override { Add(name, EKind::Numbers); }
  void Visit(const char* name, Vector3&) override { Add(name, EKind::Numbers); }
  void Visit(const char* name, Vector4&) override { Add(name, EKind::Numbers); }
  void Visit(const char* name, Vector2Int&) override { Add(name, EKind::Numbers); }
  void Visit(const char* name, Vector3Int&) override { Add(name, EKind::Numbers); }
  void Visit(const char* name, Quaternion&) override { Add(name, EKind::Numbers); }
  void Visit(const char* name, Color&) override { Add(name, EKind::Colour); }
  void Visit(const char* name, Rect&) override { Add(name, EKind::Numbers); }
  void Visit(const char* name, Bounds&) override { Add(name, EKind::Numbers); }
  void VisitRef(const char* name, ObjectHandle&, const TypeInfo&) override { Add(name, EKind::Reference); }
  void VisitEnum(const char* name, std::int64_t&, const EnumTable&) override { Add(name, EKind::Name); }
  void VisitAsset(const char* name, std::string&) override { Add(name, EKind::Asset); }
  // Pushes the list so that what is visited next lands in its `element`. A list that is empty in
  // the probe gets no element shape, and Value then accepts whatever such a list holds.
  bool BeginArray(const char* name, std::size_t& size) override {
    _stack.push_back(&Add(name, EKind::List));
    size = std::min<std::size_t>(size, 1);  // one element shows the shape of them all
    return true;
  }
  void EndArray() override { _stack.pop_back(); }
  bool BeginObject(const char* name) override {
    _stack.push_back(&Add(name, EKind::Record));
    return true;
  }
  void EndObject() override { _stack.pop_back(); }

 private:
  // Only the node on top of the stack grows, so the pointers below it stay valid.
  Shape& Add(const char* name, EKind kind) {
    Shape& top = *_stack.back();
    // A list's children describe its element; a record's children are its named fields. The
    // returned reference holds until the next sibling is added, and a sibling comes only after the
    // child has been popped.
    std::vector<Shape>& into = top.kind == EKind::List ? top.element : top.members;
    into.push_back({name ? name : "", kind, {}, {}});
    return into.back();
  }

  Shape _root;
  std::vector<Shape*> _stack;
};

// Returns a copy of the root, since the collector and the tree inside it end with this call.
template <typename Component>
Shape ShapeOf(Component& probe) {
  ShapeCollector collector;
  probe.Fields(collector);
  return collector.Root();
}

// Each tree is built on the first call and kept for the rest of the program, so the returned
// pointer stays valid. A type other than the two gives null, which Check takes as nothing to do.
const Shape* ShapeOf(const std::string& type) {
  static const Shape* particles = [] {
    ParticleSystem probe;
    // One element in each list, so that the fields of the elements are learned too.
    probe.Emission().bursts.resize(1);
    probe.VelocityOverLifetime().speedModifier.keys.resize(1);
    probe.ColorOverLifetime().color.keys.resize(1);
    probe.SizeOverLifetime().size.keys.resize(1);
    return new Shape(ShapeOf(probe));
  }();
  static const Shape* effects = [] {
    VisualEffect probe;
    // One event holding one action teaches both levels: the shape of an event and, inside it, the
    // shape of an action.
    probe.Events().push_back({"", {VisualEffectAction{}}});
    return new Shape(ShapeOf(probe));
  }();
  if (type == "ParticleSystem") return particles;
  if (type == "VisualEffect") return effects;
  return nullptr;
}

// True for an empty array as well; the count of numbers is not looked at.
bool AllNumbers(const json& v) {
  return v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
}

// Decides on the outer kind alone; what is inside a list or record is left to Value. Flags and
// numbers stand in for each other, and an enum may be given by name or by number.
bool Fits(EKind kind, const json& v) {
  switch (kind) {
    case EKind::Flag:
    case EKind::Number:
      return v.is_number() || v.is_boolean();
    case EKind::Text:
      return v.is_string();
    case EKind::Name:
      return v.is_string() || v.is_number();
    case EKind::Numbers:
      return AllNumbers(v);
    case EKind::Colour:
      return v.is_string() || AllNumbers(v);
    case EKind::Asset:
      return v.is_string() || v.is_null() || v.is_object();
    case EKind::Reference:
      return v.is_object() || v.is_null();
    case EKind::List:
      return v.is_array();
    case EKind::Record:
      return v.is_object();
  }
  return true;
}

// The words that end "is not ..." in the message Refuse writes.
const char* Wanted(EKind kind) {
  switch (kind) {
    case EKind::Flag:
      return "true or false";
    case EKind::Number:
      return "a number";
    case EKind::Text:
      return "a text";
    case EKind::Name:
      return "a name";
    case EKind::Numbers:
      return "a list of numbers";
    case EKind::Colour:
      return "a colour";
    case EKind::Asset:
      return "an asset path";
    case EKind::Reference:
      return "a reference";
    case EKind::List:
      return "a list";
    case EKind::Record:
      return "an object";
  }
  return "";
}

// Keeps a log line short when a whole list or object is in the wrong place: 60 bytes are shown
// whole, 61 become the first 57 and three dots.
std::string Shown(const json& v) {
  std::string text = v.dump();
  return text.size() <= 60 ? text : text.substr(0, 57) + "...";
}

// Serves one Check call. It holds references to the caller's strings, so these must outlive it.
class Checker {
 public:
  Checker(std::string_view file, const std::string& object, const std::string& type)
      : _file(file), _object(object), _type(type) {}

  // The members of `object` the record has; a member of the wrong kind is reported and removed.
  void Record(const Shape& shape, json& object, const std::string& path) {
    for (auto it = object.begin(); it != object.end();) {
      const Shape* field = shape.Member(it.key());
      // Builds the dotted path for the log: "duration" inside "_main" becomes "_main.duration",
      // and at the top level there is no leading dot.
      std::string at = path.empty() ? it.key() : path + "." + it.key();
      if (field && !Value(*field, *it, at)) {
        Refuse(at, *it, field->kind, "the field keeps its default");
        // Erasing gives the iterator of the next member, so this branch must not step on as well.
        // Refuse comes first because it still prints the value.
        it = object.erase(it);
      } else {
        ++it;
      }
    }
  }
  int Removed() const { return _removed; }

 private:
  // False when `v` is not of the shape's kind; inside a record or list that is, the same down.
  bool Value(const Shape& shape, json& v, const std::string& path) {
    // Only a wrong outer kind makes the value itself fail. Faults further in are removed where
    // they are found, so one bad number does not cost the whole module.
    if (!Fits(shape.kind, v)) return false;
    if (shape.kind == EKind::Record) Record(shape, v, path);
    if (shape.kind == EKind::List && !shape.element.empty()) {
      // Counts places in the list as the file has it, also past erased elements: in [{}, 5, {},
      // 7], a list of records, the errors name [1] and [3], though 7 has moved to place 2 by then.
      std::size_t index = 0;
      for (auto it = v.begin(); it != v.end(); ++index) {
        std::string at = path + "[" + std::to_string(index) + "]";
        if (!Value(shape.element.front(), *it, at)) {
          Refuse(at, *it, shape.element.front().kind, "the element is left out");
          it = v.erase(it);
        } else {
          ++it;
        }
      }
    }
    return true;
  }
  // Logs and counts; the erasing is left to the caller, who holds the iterator.
  void Refuse(const std::string& path, const json& v, EKind kind, const char* outcome) {
    Log::Error("effect \"{}\": {} on \"{}\": {} {} is not {}; {}", _file, _type, _object, path, Shown(v), Wanted(kind),
               outcome);
    ++_removed;
  }

  std::string_view _file;
  const std::string& _object;
  const std::string& _type;
  int _removed = 0;
};

}  // namespace

// Returns 0 and leaves `fields` untouched when the type has no tree or `fields` is not an object.
int EffectValueCheck::Check(std::string_view file, const std::string& object, const std::string& type,
                            nlohmann::json& fields) {
  const Shape* shape = ShapeOf(type);
  if (!shape || !fields.is_object()) return 0;
  Checker checker(file, object, type);
  checker.Record(*shape, fields, "");
  return checker.Removed();
}

}  // namespace engine
