/*
 * Reads and writes which mesh a filter holds, through one function for both directions. Two local
 * strings carry the mesh, by primitive name or by live id, and are turned back into a mesh only
 * when reading.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/ResourceRegistry.h"

namespace engine {

void MeshFilter::Fields(FieldVisitor& v) {
  Component::Fields(v);
  std::string primitive = _mesh ? _mesh->PrimitiveName() : std::string();
  std::string mesh = _mesh && primitive.empty() ? ResourceRegistry<Mesh>::Publish(_mesh) : std::string();
  v("_primitive", primitive);
  v("_mesh", mesh);
  if (!v.IsReading()) return;
  // A live mesh wins over the primitive name; with neither, the current mesh stays.
  if (auto live = ResourceRegistry<Mesh>::Resolve(mesh)) {
    _mesh = live;
  } else if (!primitive.empty()) {
    if (auto type = PrimitiveMeshes::FromName(primitive))
      _mesh = PrimitiveMeshes::Shared(*type);
    else
      Log::Error("MeshFilter: no primitive \"{}\" (Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad)", primitive);
  }
}

}  // namespace engine
