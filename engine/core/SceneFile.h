#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/PathFwd.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"

namespace engine {

class Component;
class FieldVisitor;
class Transform;
struct Prototype;

// Scene and template documents (JSON). An object is
//   {"name": "Gate", "layer": 8, "tag": "Untagged", "static": false, "active": true, "id": 3,
//    "transform": {"localPosition": [x, y, z], "localEulerAngles": [x, y, z], "localScale": [x, y, z]},
//    "components": [{"type": "BoxCollider", "id": 4, "enabled": true, "fields": {...}}],
//    "children": [ ...objects... ]}
// and a scene is {"name": "...", "objects": [...]}. Every key but "name" may be left out. Vectors
// are arrays, colours arrays or "#RRGGBB[AA]" texts, references {"ref": id} to an object or
// component id of the same document (null for none), assets (AssetRef) their path under the assets
// folder ("textures/Sand.png", null for none), enumerations with names (HN_ENUM_NAMES) the name
// ("Directional"; the number is read too), other enumerations their number. Component types are
// looked up in the TypeRegistry by name.
//
// Bad input never crashes the reader and loses nothing else: a malformed document (a key of the
// wrong kind, an unknown type, objects nested deeper than MAX_TREE_DEPTH) is refused as a whole
// with an error; a field value the field cannot hold (a number out of its range, an unknown name,
// a broken reference or a missing asset) is refused with an error naming the component and the
// field, which keeps its value.
class SceneFile {
 public:
  // Object trees nest at most this deep in a document (the root is level 1).
  static constexpr int MAX_TREE_DEPTH = 256;

  // Tools that know only some component types (the navigation bake reads colliders, not
  // renderers) may skip the unknown ones with a warning instead of failing the load.
  static void SetSkipUnknownTypes(bool skip);

  // Builds the document's objects into `scene`. On a malformed document nothing is added, the error
  // is logged and false returned.
  static bool Load(Scene& scene, const nlohmann::json& document);
  static bool LoadFile(Scene& scene, const std::filesystem::path& path);
  static nlohmann::json Save(const Scene& scene);

  // One object tree as a document; references leaving the tree are kept as live handles.
  static nlohmann::json SaveTree(const SceneObject& root);
  // Builds an object tree document under `parent` (or at the root of `scene`) and returns its root.
  static SceneObject* BuildTree(const nlohmann::json& tree, Scene& scene, Transform* parent);

  // The declared fields of one component as JSON; for copies and state dumps.
  static nlohmann::json SaveFields(Component& component);
  static void LoadFields(Component& component, const nlohmann::json& fields);
  // Reads declared fields that are no component's (an asset file's record) from a JSON object;
  // `visit` declares them, errors name `where`. A malformed value throws.
  static void ReadFields(const nlohmann::json& fields, const std::function<void(FieldVisitor&)>& visit,
                         std::string where);
};

// A copy of `original` and its children with every component's fields; references that point
// inside the copied tree are remapped to the copy, references outside keep their target. Fields are
// copied as typed values, without a document in between.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);

// A template file, assets/templates/<name>.json: one object tree, read once through the asset
// cache (AssetRef<Template> fields name it: "Fx_Swirl" is templates/Fx_Swirl.json). The first copy
// in a world is built from the document and compiles it into the world's prototype of it; later
// copies in that world are built from the prototype.
class Template {
 public:
  // The template of that name or path, loaded once; none (with one error naming the file and
  // `field`) when the file is missing or not a JSON object.
  static std::shared_ptr<const Template> Load(std::string_view name, std::string_view field = {});
  static std::shared_ptr<const Template> FromJson(std::string name, nlohmann::json tree);
  // Makes AssetRef<Template> fields work; Load calls it.
  static void RegisterLoader();

  const std::string& GetName() const { return _name; }
  const nlohmann::json& Tree() const;
  SceneObject* Instantiate(Transform* parent = nullptr) const;
  SceneObject* Instantiate(Vector3 position, Quaternion rotation, Transform* parent = nullptr) const;

 private:
  SceneObject* Build(Transform* parent, const std::function<void(Transform&)>& pose) const;
  std::string _name;
  std::shared_ptr<const nlohmann::json> _tree;  // a pointer keeps the JSON library out of this header
  std::uint64_t _serial = 0;                    // tells the templates apart in the worlds' prototypes
};

// Copies the declared fields of `other` onto `target` when both are of exactly the same type.
bool CopyFields(Component& target, const Component& other);

}  // namespace engine
