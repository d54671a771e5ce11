#include "engine/render/MeshFilter.h"

#include "engine/core/Reflection.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshAssets.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
  if (_ownCopy || !_mesh) return _mesh.Shared();
  auto copy = _mesh->Clone();
  copy->SetName(_mesh->GetName() + " (Instance)");
  SetSharedMesh(std::move(copy));
  _ownCopy = true;
  return _mesh.Shared();
}

void MeshFilter::Fields(FieldVisitor& v) {
  Component::Fields(v);
  MeshAssets::Register();
  // Older files name a primitive ({"_primitive": "Cube"}, beside an empty "_mesh"); a mesh path wins.
  std::string primitive;
  if (v.IsReading() && !v.CarriesLiveAssets()) v("_primitive", primitive);
  v("_mesh", _mesh);
  if (v.IsReading()) _ownCopy = false;
  if (!primitive.empty() && _mesh.Path().empty())
    _mesh = AssetRef<Mesh>::Load(MeshAssets::PrimitivePath(primitive), v.Describe("_primitive"));
}

}  // namespace engine
