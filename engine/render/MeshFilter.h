#pragma once
#include <memory>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"

namespace engine {

class Mesh;

// Holds the mesh its object's MeshRenderer draws. In scene files the mesh is an asset path: a mesh
// of a model file, "characters/Cowboy.glb#Hat", or a primitive shape, "primitives/Cube":
//   {"type": "MeshFilter", "fields": {"_mesh": "primitives/Cube"}}
// (older files name a primitive as {"_primitive": "Cube"}, which still reads). Copies share the
// mesh, meshes made in code included. GetMesh gives the object a mesh of its own to change, as
// Renderer::GetMaterial does for materials.
class MeshFilter : public Component {
  HN_TYPE(MeshFilter, Component)

  const std::shared_ptr<Mesh>& GetSharedMesh() const { return _mesh.Shared(); }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = AssetRef<Mesh>(std::string(), std::move(mesh));
    _ownCopy = false;
  }
  // The object's own mesh: on the first call a copy of the shared one ("<name> (Instance)"), which
  // it keeps until another mesh is set, so that changing it changes no other object. None while
  // there is no mesh.
  std::shared_ptr<Mesh> GetMesh();
  const AssetRef<Mesh>& GetMeshAsset() const { return _mesh; }
  void SetMeshAsset(AssetRef<Mesh> mesh) {
    _mesh = std::move(mesh);
    _ownCopy = false;
  }

  void Fields(FieldVisitor& v) override;

 private:
  AssetRef<Mesh> _mesh;
  bool _ownCopy = false;
};

}  // namespace engine
