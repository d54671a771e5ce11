#include "app/assetgen/ModelWriter.h"

#include <cstdio>

#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMeshes.h"

namespace assetgen {

namespace {

engine::Vector3 Vec(const nlohmann::ordered_json& j, engine::Vector3 fallback) {
  if (!j.is_array() || j.size() != 3) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

}  // namespace

int ModelWriter::Add(nlohmann::ordered_json& object, int parent) {
  engine::GltfModel::Node node;
  node.name = object.value("name", std::string("SceneObject"));
  node.parent = parent;
  if (auto t = object.find("transform"); t != object.end()) {
    node.position = Vec(t->value("localPosition", nlohmann::ordered_json()), engine::Vector3::Zero());
    node.rotation = engine::Quaternion::Euler(Vec(t->value("localEulerAngles", nlohmann::ordered_json()), {}));
    node.scale = Vec(t->value("localScale", nlohmann::ordered_json()), engine::Vector3::One());
  }
  std::string ref = parent >= 0 ? _model.Nodes()[static_cast<std::size_t>(parent)].name + "/" + node.name : node.name;
  if (auto components = object.find("components"); components != object.end())
    for (auto& c : *components) {
      if (c.value("type", std::string()) != "MeshFilter") continue;
      auto& fields = c["fields"];
      std::string shape = fields.value("_primitive", std::string());
      auto type = engine::PrimitiveMeshes::FromName(shape);
      if (!type) continue;
      int mesh = -1;
      for (std::size_t i = 0; i < _model.Meshes().size(); ++i)
        if (_model.Meshes()[i]->GetName() == shape) mesh = static_cast<int>(i);
      if (mesh < 0) {
        auto made = engine::PrimitiveMeshes::Create(*type);
        made->SetName(shape);
        mesh = _model.AddMesh(made);
      }
      node.mesh = mesh;
      if (!_refs.insert(ref).second) {
        std::fprintf(stderr, "highnoon-assets: %s has two shapes named %s\n", _path.c_str(), ref.c_str());
        _ok = false;
      }
      fields = {{"_mesh", _path + "#" + ref}};
    }
  int index = _model.AddNode(node);
  if (auto children = object.find("children"); children != object.end())
    for (auto& child : *children) Add(child, index);
  return index;
}

void ModelWriter::AddSkin(const std::string& name) {
  const auto& nodes = _model.Nodes();
  std::vector<engine::Matrix4x4> world(nodes.size());
  engine::GltfModel::Skin skin;
  skin.name = name;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& n = nodes[i];
    engine::Matrix4x4 local = engine::Matrix4x4::TRS(n.position, n.rotation, n.scale);
    world[i] = n.parent >= 0 ? world[static_cast<std::size_t>(n.parent)] * local : local;
    if (n.parent < 0 || n.mesh >= 0) continue;
    skin.joints.push_back(static_cast<int>(i));
    skin.inverseBindMatrices.push_back(world[i].Inverse());
  }
  _model.AddSkin(std::move(skin));
}

}  // namespace assetgen
