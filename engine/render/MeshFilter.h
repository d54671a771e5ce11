#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class Mesh;

// Holds the mesh its object's MeshRenderer draws. In scene files a shape is named by its primitive:
// {"type": "MeshFilter", "fields": {"_primitive": "Cube"}}; copies of a mesh built in code write
// "_mesh", the live mesh's id, and share it.
class MeshFilter : public Component {
  HN_TYPE(MeshFilter, Component)

  const std::shared_ptr<Mesh>& GetSharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

  void Fields(FieldVisitor& v) override;

 private:
  std::shared_ptr<Mesh> _mesh;
};

}  // namespace engine
