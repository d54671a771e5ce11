/*
 * Turns a tree of JSON objects built from primitive shapes into a glTF model, and rewrites the
 * same JSON so that its mesh fields name what went into the model. Characters are walked once:
 * shapes are baked into one skinned body, or into a rigid mesh for the attachment above them, and
 * then taken out of the tree, after which skin, body and renderers are added. Props go the other
 * way: each object stays a node, and equal primitives share a mesh. Problems are printed and clear
 * _ok, which nothing here sets back, so one bad object marks the whole writer.
 */
#include "app/assetgen/ModelWriter.h"

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMeshes.h"

namespace assetgen {

namespace {

// Anything but an array of exactly three counts as absent. Callers pass a null json for a missing
// key, so position falls back to zero and scale to one.
engine::Vector3 Vec(const nlohmann::ordered_json& j, engine::Vector3 fallback) {
  if (!j.is_array() || j.size() != 3) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

using json = nlohmann::ordered_json;

// Must read the transform with the same defaults as the node fields set in Object: vertices are
// baked with this matrix while the node carries the separate parts, and the two have to agree.
engine::Matrix4x4 LocalMatrix(const json& object) {
  auto t = object.find("transform");
  if (t == object.end()) return engine::Matrix4x4::Identity();
  return engine::Matrix4x4::TRS(Vec(t->value("localPosition", json()), engine::Vector3::Zero()),
                                engine::Quaternion::Euler(Vec(t->value("localEulerAngles", json()), {})),
                                Vec(t->value("localScale", json()), engine::Vector3::One()));
}

// The primitive a generated shape's MeshFilter names, and its renderer's first material.
const json* Shape(const json& object, const json** material) {
  const json* shape = nullptr;
  if (auto components = object.find("components"); components != object.end())
    for (const auto& c : *components) {
      // The object is const here, so [] adds nothing: a MeshFilter must have _primitive and a
      // MeshRenderer at least one material. The returned pointers point into the object and last
      // only while it is neither moved nor changed.
      const std::string type = c.value("type", std::string());
      if (type == "MeshFilter") shape = &c["fields"]["_primitive"];
      if (type == "MeshRenderer" && material) *material = &c["fields"]["_materials"][0];
    }
  return shape;
}

// Geometry baked from shapes: one sub-mesh per finish (the material but its colour), in the order
// the finishes first come, until OneFinish folds them.
struct Bake {
  // One entry per vertex in each of positions, normals, uv, colors and weights; finishKeys,
  // finishes and indices run in parallel too, one entry per finish.
  std::vector<engine::Vector3> positions, normals;
  std::vector<engine::Vector2> uv;
  std::vector<engine::Color32> colors;
  std::vector<engine::BoneWeight> weights;
  std::vector<std::string> finishKeys;
  std::vector<json> finishes;
  std::vector<std::vector<int>> indices;

  // Appends one shape moved by m. A bone of -1 marks a rigid part, whose vertices get no weight.
  void Add(const engine::Mesh& shape, const engine::Matrix4x4& m, engine::Color color, const json& material, int bone) {
    json finish = material;
    // The colour goes into the vertices instead, so a red and a blue part of equal glossiness
    // share a finish. The key is the dumped text in its stored order: the same fields in another
    // order make a second finish.
    finish.erase("_color");
    std::string key = finish.dump();
    std::size_t f = 0;
    while (f < finishKeys.size() && finishKeys[f] != key) ++f;
    if (f == finishKeys.size()) {
      finishKeys.push_back(key);
      finishes.push_back(finish);
      indices.emplace_back();
    }
    // Normals go by the inverse transpose, as the rigid shapes' normal matrix took them.
    engine::Matrix4x4 normalMatrix = m.Inverse().Transpose();
    // Shifts the shape's own indices into the shared arrays: after a first shape of 24 vertices,
    // index 0 of the second becomes 24.
    int base = static_cast<int>(positions.size());
    for (int i = 0; i < shape.VertexCount(); ++i) {
      auto k = static_cast<std::size_t>(i);
      positions.push_back(m.MultiplyPoint3x4(shape.GetVertices()[k]));
      normals.push_back(normalMatrix.MultiplyVector(shape.GetNormals()[k]).Normalized());
      // Padding keeps uv as long as positions when a shape has fewer coordinates than vertices.
      uv.push_back(k < shape.GetUV().size() ? shape.GetUV()[k] : engine::Vector2());
      colors.push_back(engine::Color32::From(color));
      engine::BoneWeight w;
      w.bones = {std::max(bone, 0), 0, 0, 0};
      w.weights = {bone >= 0 ? 1.0f : 0.0f, 0, 0, 0};
      weights.push_back(w);
    }
    for (int i : shape.GetTriangles(0)) indices[f].push_back(base + i);
  }

  // One sub-mesh with the finish most of the triangles have, so that the mesh is one draw.
  void OneFinish() {
    // Also covers an empty bake, where indices[most] below would be out of range.
    if (indices.size() < 2) return;
    std::size_t most = 0;
    // Strictly greater, so a tie keeps the earlier finish. With 300, 900 and 300 indices the
    // second wins and all 1500 are drawn with it; the other parts lose their finish but keep their
    // colour, which is in the vertices.
    for (std::size_t f = 1; f < indices.size(); ++f)
      if (indices[f].size() > indices[most].size()) most = f;
    std::vector<int> all;
    // Plain joining works because Add already offset the indices into the common vertex arrays.
    for (const auto& list : indices) all.insert(all.end(), list.begin(), list.end());
    finishKeys = {finishKeys[most]};
    finishes = {finishes[most]};
    indices = {std::move(all)};
  }

  void Fill(engine::Mesh& mesh, bool skinned) const {
    mesh.SetVertices(positions);
    mesh.SetNormals(normals);
    mesh.SetUV(uv);
    mesh.SetColors32(colors);
    mesh.SetSubMeshCount(static_cast<int>(indices.size()));
    for (std::size_t f = 0; f < indices.size(); ++f) mesh.SetTriangles(indices[f], static_cast<int>(f));
    if (skinned) mesh.SetBoneWeights(weights);
  }
  // Same order as the sub-meshes set by Fill, so call both after OneFinish or both before it.
  json Materials() const {
    json list = json::array();
    for (const json& f : finishes) list.push_back(f);
    return list;
  }
};

}  // namespace

// Changes root as it goes: the walk has already removed the shapes when a later check returns
// false.
bool ModelWriter::AddCharacter(json& root, const std::string& skinName, const std::set<std::string>& attachments) {
  struct Walk {
    ModelWriter& writer;
    const std::set<std::string>& attachments;
    Bake body;
    std::map<std::string, Bake> rigid;
    // Node indices in the model. A bone's position in this list is its bone index in the weights,
    // and jointWorld follows the same order.
    std::vector<int> joints;
    std::vector<engine::Matrix4x4> jointWorld;
    std::map<std::string, std::shared_ptr<engine::Mesh>> attachmentMeshes;

    // `bone` is the joint index of the nearest bone above (-1 at the root), `attachment` the
    // attachment the object is under (empty for none) with its world matrix.
    void Object(json& object, int parentNode, const engine::Matrix4x4& parentWorld, int bone,
                const std::string& attachment, const engine::Matrix4x4& attachmentWorld) {
      engine::Matrix4x4 world = parentWorld * LocalMatrix(object);
      const std::string name = object.value("name", std::string("SceneObject"));
      engine::GltfModel::Node node;
      node.name = name;
      node.parent = parentNode;
      if (auto t = object.find("transform"); t != object.end()) {
        node.position = Vec(t->value("localPosition", json()), engine::Vector3::Zero());
        node.rotation = engine::Quaternion::Euler(Vec(t->value("localEulerAngles", json()), {}));
        node.scale = Vec(t->value("localScale", json()), engine::Vector3::One());
      }
      std::string under = attachment;
      engine::Matrix4x4 underWorld = attachmentWorld;
      if (attachments.contains(name)) {
        // Its mesh is filled once the shapes below it are baked.
        under = name;
        underWorld = world;
        if (attachmentMeshes.contains(name)) {
          std::fprintf(stderr, "highnoon-assets: %s has two attachments named %s\n", writer._path.c_str(),
                       name.c_str());
          writer._ok = false;
        }
        auto mesh = engine::Mesh::Create(name);
        // Kept by name so that the bake can be filled in after the walk. An attachment with no
        // shapes below it gets no bake, so its mesh stays empty and no renderer is added.
        attachmentMeshes[name] = mesh;
        node.mesh = writer._model.AddMesh(mesh);
      }
      int index = writer._model.AddNode(node);
      // Every walked object but the root becomes a joint, attachments included. Parents come
      // before children: a root with A (holding B) and then C gives A 0, B 1, C 2.
      if (parentNode >= 0) {
        bone = static_cast<int>(joints.size());
        joints.push_back(index);
        jointWorld.push_back(world);
      }
      auto children = object.find("children");
      if (children == object.end()) return;
      // Only objects without a MeshFilter are kept. A shape is treated as a leaf: its own children
      // are not visited, so no bone may hang below one.
      json kept = json::array();
      for (json& child : *children) {
        const json* material = nullptr;
        const json* shape = Shape(child, &material);
        if (!shape) {
          Object(child, index, world, bone, under, underWorld);
          kept.push_back(std::move(child));
          continue;
        }
        auto type = engine::PrimitiveMeshes::FromName(shape->get<std::string>());
        // A shape directly under the root has no joint to be weighted to. Under an attachment none
        // is needed, since the mesh moves with that node.
        if (!type || !material || (under.empty() && bone < 0)) {
          std::fprintf(stderr, "highnoon-assets: %s: shape %s is no primitive with a material on a bone\n",
                       writer._path.c_str(), child.value("name", std::string()).c_str());
          writer._ok = false;
          continue;
        }
        auto mesh = engine::PrimitiveMeshes::Create(*type);
        engine::Matrix4x4 partWorld = world * LocalMatrix(child);
        const json& c = (*material)["_color"];
        engine::Color color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
        // Body parts stay in the space of the whole character, attachment parts go into the
        // attachment's own. With an unrotated, unscaled attachment at height 1, a part at height
        // 1.5 is baked at 0.5.
        if (under.empty())
          body.Add(*mesh, partWorld, color, *material, bone);
        else
          rigid[under].Add(*mesh, underWorld.Inverse() * partWorld, color, *material, -1);
      }
      *children = std::move(kept);
    }
  };
  Walk walk{*this, attachments, {}, {}, {}, {}, {}};
  // The walk adds the root before anything else, so the node count beforehand is the root's index.
  const int rootNode = static_cast<int>(_model.Nodes().size());
  walk.Object(root, -1, engine::Matrix4x4::Identity(), -1, std::string(), engine::Matrix4x4::Identity());
  if (walk.joints.empty()) {
    std::fprintf(stderr, "highnoon-assets: %s has no bones\n", _path.c_str());
    return _ok = false;
  }

  // The body: its mesh on a node of its own, bound to the skin over every bone.
  engine::GltfModel::Skin skin;
  skin.name = skinName;
  skin.joints = walk.joints;
  std::vector<std::string> names;
  for (std::size_t j = 0; j < walk.joints.size(); ++j) {
    // Joint matrix times inverse is the identity in the document's pose, so the baked vertices
    // stay where they are until a bone moves.
    skin.inverseBindMatrices.push_back(walk.jointWorld[j].Inverse());
    names.push_back(_model.Nodes()[static_cast<std::size_t>(walk.joints[j])].name);
  }
  walk.body.OneFinish();
  auto bodyMesh = engine::Mesh::Create("Body");
  walk.body.Fill(*bodyMesh, true);
  bodyMesh->SetBones(names, skin.inverseBindMatrices);
  engine::GltfModel::Node bodyNode;
  bodyNode.name = "Body";
  bodyNode.parent = rootNode;
  bodyNode.mesh = _model.AddMesh(bodyMesh);
  bodyNode.skin = _model.AddSkin(std::move(skin));
  _model.AddNode(bodyNode);

  // The first bone is the root bone; the renderer refers to it by id.
  json& children = root["children"];
  // Points into children, so the id has to be set before the body is pushed: growing the array may
  // move its elements.
  json* rootBone = nullptr;
  for (json& child : children)
    if (child.value("name", std::string()) == names.front()) rootBone = &child;
  if (!rootBone) {
    std::fprintf(stderr, "highnoon-assets: %s: the first bone is not at the top\n", _path.c_str());
    return _ok = false;
  }
  (*rootBone)["id"] = 1;
  json renderer = {
      {"type", "SkinnedMeshRenderer"},
      {"fields", {{"_mesh", _path + "#Body"}, {"_rootBone", {{"ref", 1}}}, {"_materials", walk.body.Materials()}}}};
  // Added only after the walk, so that the body does not become a joint itself.
  json bodyObject = {{"name", "Body"}, {"components", json::array({renderer})}};
  children.push_back(std::move(bodyObject));

  // The attachments: a rigid mesh on each, named as its bone, drawn by a MeshRenderer there.
  for (auto& [boneName, bake] : walk.rigid) {
    const std::string& name = boneName;  // a lambda may not capture a structured binding everywhere
    bake.OneFinish();
    bake.Fill(*walk.attachmentMeshes[name], false);
    // Depth first, and the first object of that name wins.
    std::function<json*(json&)> find = [&](json& o) -> json* {
      if (o.value("name", std::string()) == name) return &o;
      if (auto c = o.find("children"); c != o.end())
        for (json& child : *c)
          if (json* found = find(child)) return found;
      return nullptr;
    };
    if (json* object = find(root)) {
      (*object)["components"].push_back({{"type", "MeshFilter"}, {"fields", {{"_mesh", _path + "#" + name}}}});
      (*object)["components"].push_back({{"type", "MeshRenderer"}, {"fields", {{"_materials", bake.Materials()}}}});
    }
  }
  return _ok;
}

// Adds the object and everything below it, parents first, and returns its node index. A parent of
// -1 means the top; any other must already be in the model.
int ModelWriter::Add(nlohmann::ordered_json& object, int parent) {
  engine::GltfModel::Node node;
  node.name = object.value("name", std::string("SceneObject"));
  node.parent = parent;
  if (auto t = object.find("transform"); t != object.end()) {
    node.position = Vec(t->value("localPosition", nlohmann::ordered_json()), engine::Vector3::Zero());
    node.rotation = engine::Quaternion::Euler(Vec(t->value("localEulerAngles", nlohmann::ordered_json()), {}));
    node.scale = Vec(t->value("localScale", nlohmann::ordered_json()), engine::Vector3::One());
  }
  // Only the nearest parent is in the reference: a Barrel in a Saloon is "Saloon/Barrel" at any
  // depth. It therefore has to be unique in the whole model, not just among siblings.
  std::string ref = parent >= 0 ? _model.Nodes()[static_cast<std::size_t>(parent)].name + "/" + node.name : node.name;
  if (auto components = object.find("components"); components != object.end())
    for (auto& c : *components) {
      if (c.value("type", std::string()) != "MeshFilter") continue;
      auto& fields = c["fields"];
      std::string shape = fields.value("_primitive", std::string());
      auto type = engine::PrimitiveMeshes::FromName(shape);
      // A mesh that names no known primitive is left as it stands, without an error, unlike in
      // AddCharacter.
      if (!type) continue;
      int mesh = -1;
      for (std::size_t i = 0; i < _model.Meshes().size(); ++i)
        if (_model.Meshes()[i]->GetName() == shape) mesh = static_cast<int>(i);
      if (mesh < 0) {
        auto made = engine::PrimitiveMeshes::Create(*type);
        // The search above finds the mesh by this name; without it each use of the primitive would
        // add another copy.
        made->SetName(shape);
        mesh = _model.AddMesh(made);
      }
      node.mesh = mesh;
      // A second primitive MeshFilter on the same object fails here as well, as its reference is
      // the same and a node holds one mesh.
      if (!_refs.insert(ref).second) {
        std::fprintf(stderr, "highnoon-assets: %s has two shapes named %s\n", _path.c_str(), ref.c_str());
        _ok = false;
      }
      // Replaces all the fields, so _primitive is gone from the document afterwards.
      fields = {{"_mesh", _path + "#" + ref}};
    }
  // After the components, which set the node's mesh, and before the children, which need the index
  // as their parent.
  int index = _model.AddNode(node);
  if (auto children = object.find("children"); children != object.end())
    for (auto& child : *children) Add(child, index);
  return index;
}

}  // namespace assetgen
